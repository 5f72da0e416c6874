#pragma once

// The project's renderings: two series, the architecture and the
// landscaping, each with a cover. They are named here once: the image
// pre-cache decodes them at start, and with the `.env` key GALLERY (on at 1)
// the menu leads to a page of the two covers, each opening its series in the
// picture carousel.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tovak {

struct GallerySeries {
  QString key;    // "architecture", "landscaping": the series' name in the visit log
  QString title;  // as the cover's caption and the carousel's title read
  QString cover;  // asset names, as the screens use them
  QStringList pictures;
};

// Both series, in the order their covers stand.
const std::vector<GallerySeries>& gallerySeries();

// The gallery switched on; registered only then, so that a screen asks the
// scope whether it is there.
class Gallery {
 public:
  // From the `.env` key GALLERY: the gallery when it is 1, none otherwise.
  static std::shared_ptr<Gallery> fromEnv();

  const std::vector<GallerySeries>& series() const { return gallerySeries(); }
};

}  // namespace tovak
