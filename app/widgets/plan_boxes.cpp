#include "widgets/plan_boxes.h"

#include "src/presintation/pages/design_canvas.h"

#include <algorithm>

namespace tovak {

QList<QSize> PlanBoxes::pixelBoxes(QSize screen, qreal devicePixelRatio) {
  // As the canvas is scaled to the window (Start.qml), and a view measures
  // its box (SvgPicture::pixelBox).
  const qreal scale =
      std::min(screen.width() / kDesignCanvasWidth, screen.height() / kDesignCanvasHeight) * devicePixelRatio;
  QList<QSize> boxes;
  for (const QSize design : {kCard, kListFolded, kListOpen})
    boxes << QSize(qRound(design.width() * scale), qRound(design.height() * scale));
  return boxes;
}

}  // namespace tovak
