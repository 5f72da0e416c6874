#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace tovak {

// A plan drawn for a box, or why it could not be.
struct DrawnPlan {
  QImage picture;        // null when nothing was drawn
  QSizeF intrinsicSize;  // the document's own size; empty when it has none
  QString error;         // why there is no picture
  // Whether the result follows from the document alone (a picture, or a
  // document librsvg refuses), so that drawing it again would give the same;
  // a time limit or a lost renderer depends on the moment.
  bool cacheable = false;
  // Whether the drawing was given up: past the time limit, or its renderer
  // stopped (out of its memory, or a fault). Such a plan is not drawn again
  // at every view for a while.
  bool givenUp = false;
  // Whether the drawing was given up because its renderer stopped under it.
  // Once may be the moment (a fault, a kill from outside); the same plan
  // losing its renderer twice is the plan's doing.
  bool rendererLost = false;
};

// A document (by its digest) drawn into a box of pixels.
struct PlanKey {
  QByteArray digest;
  QSize box;
  bool operator==(const PlanKey&) const = default;
};

inline size_t qHash(const PlanKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.digest, key.box.width(), key.box.height());
}

}  // namespace tovak
