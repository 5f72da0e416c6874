/*
 * Draws the layers that a screen stacks over one another: the full building, a foreground of the
 * same size, and smaller cut-outs that shade a section or light up a floor. The cut-outs take
 * their shape from the facade geometry and their size and origin from the layout's places. Each
 * one shifts the painter by its place's top left corner, so shapes can be painted in canvas
 * coordinates.
 */
#include "pictures/main_screen_pictures.h"

#include "pictures/building.h"
#include "support/drawing.h"

#include <QLinearGradient>

#include <cmath>

namespace tovak::assets {
namespace {

const QColor kShade = withAlpha(QColor::fromRgb(0x0D, 0x15, 0x3A), 150);
const QColor kHighlight = withAlpha(QColor::fromRgb(0x00, 0xB3, 0x51), 160);

QString sectionFolder(Section section) {
  return QStringLiteral("assets/objects/poligons_sections/section%1/").arg(sectionDigit(section));
}

QImage fullHouse() {
  QImage picture = blankPicture(QSize(kCanvasWidth, kCanvasHeight));
  PicturePainter painter(&picture);
  paintBuildingScene(painter, BuildingLook{Daylight::day, 0, 1});
  return picture;
}

// What stands between the visitor and the building: trees at both sides,
// hedges along the street and a soft darkening towards the screen's edges,
// where the section cards open. The building itself stays clear.
QImage foreground() {
  QImage picture = blankPicture(QSize(kCanvasWidth, kCanvasHeight));
  PicturePainter painter(&picture);
  // Each pair runs from the screen's edge inwards. On the right the first value is the larger, so
  // the filled rectangle takes the smaller of the two as its left side.
  for (const auto& [from, to] : {std::pair{0.0, 260.0}, std::pair{kCanvasWidth, kCanvasWidth - 260.0}}) {
    QLinearGradient edge(QPointF(from, 0), QPointF(to, 0));
    edge.setColorAt(0, withAlpha(QColor(0x0D, 0x15, 0x3A), 70));
    edge.setColorAt(1, Qt::transparent);
    painter.fillRect(QRectF(std::min(from, to), 0, 260, kCanvasHeight), edge);
  }
  Random random(0xF0);
  // The second section stands on the left of the building and the first on the right, hence the
  // swapped order.
  const double left = sectionFacade(Section::second).floors[1].left();
  const double right = sectionFacade(Section::first).floors[1].right();
  // Trees shrink towards the building: on the left the heights are 300, 274 and 244, and on the
  // right they grow outwards from 263 to 290.
  for (const double x : {120.0, 250.0, 400.0}) paintTree(painter, QPointF(x, kGroundLine + 40), 300 - (x - 120) * 0.2, Daylight::day, random);
  for (const double x : {right + 130, right + 270, right + 400}) paintTree(painter, QPointF(x, kGroundLine + 40), 250 + (x - right) * 0.1, Daylight::day, random);
  painter.setPen(Qt::NoPen);
  // Bushes are 60 wide but only 46 apart, so neighbours overlap into one hedge. The gap in front
  // of the building is filled by the long hedge below.
  for (double x = 0; x < kCanvasWidth; x += 46) {
    if (x > left - 40 && x < right + 20) continue;
    painter.setBrush(QColor(0x55, 0x8F, 0x4C));
    painter.drawEllipse(QPointF(x + 23, kGroundLine + 30), 30, 18);
  }
  // A hedge along the front of the plaza, below the building's foot.
  painter.setBrush(QColor(0x5F, 0x98, 0x55));
  painter.drawRoundedRect(QRectF(left - 40, kGroundLine + 36, right - left + 80, 22), 10, 10);
  return picture;
}

// Pictures drawn at a whole number of pixels per logical pixel, so that a
// width such as 386.5 is met exactly.
int pixelsPerPoint(double width) { return std::floor(width) == width ? 1 : 2; }

QImage shading(Section section) {
  const SectionFacade facade = sectionFacade(section);
  const WidthPlace place = sectionShadingPlace(section);
  // A width of 386.5 gives scale 2 and a picture 773 pixels wide; 386 gives scale 1. Only whole
  // and half widths come out exact.
  const int scale = pixelsPerPoint(place.width);
  const QRectF bounds = facade.silhouette().boundingRect();
  QImage picture = blankPicture(QSize(std::lround(place.width * scale), std::ceil((bounds.bottom() - place.topLeft.y()) * scale)));
  PicturePainter painter(&picture);
  // Scaling before translating keeps the shift in logical units; the other way round, it would be
  // counted in pixels and be wrong at scale 2.
  painter.scale(scale, scale);
  painter.translate(-place.topLeft);
  painter.fillPath(facade.silhouette(), kShade);
  return picture;
}

QImage floorOverlay(Section section, int overlay) {
  const SectionFacade facade = sectionFacade(section);
  const WidthPlace place = floorOverlayPlace(section, overlay);
  // Overlays count from 1 and the first lies on floors[2], so floors needs at least
  // kFloorOverlayCount + 2 entries.
  const QRectF band = facade.floors[overlay + 1];
  QImage picture = blankPicture(QSize(std::lround(place.width), std::lround(band.bottom() - place.topLeft.y())));
  PicturePainter painter(&picture);
  painter.translate(-place.topLeft);
  painter.fillRect(band, kHighlight);
  // Bright lines, 2 pixels thick and inside the band, mark its upper and lower edges over the
  // translucent fill.
  painter.fillRect(QRectF(band.left(), band.top(), band.width(), 2), withAlpha(Qt::white, 220));
  painter.fillRect(QRectF(band.left(), band.bottom() - 2, band.width(), 2), withAlpha(Qt::white, 220));
  return picture;
}

}  // namespace

void drawMainScreenPictures(BundleWriter& bundle) {
  bundle.savePng(QStringLiteral("assets/gen_plans/full_house.png"), finished(fullHouse()));
  bundle.savePng(QStringLiteral("assets/gen_plans/fon.png"), finished(foreground()));
  bundle.savePng(sectionFolder(Section::first) + QStringLiteral("right.png"), finished(shading(Section::first)));
  bundle.savePng(sectionFolder(Section::second) + QStringLiteral("left.png"), finished(shading(Section::second)));
  for (const Section section : kSections)
    for (int overlay = 1; overlay <= kFloorOverlayCount; ++overlay)
      bundle.savePng(sectionFolder(section) + QString::number(overlay) + QStringLiteral(".png"),
                     finished(floorOverlay(section, overlay)));
}

}  // namespace tovak::assets
