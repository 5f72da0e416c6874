/*
 * Draws the logo, the icons, the arrows and a street scene, and writes each into the bundle as a
 * PNG. Every drawing function makes its own blank image, paints on it and returns it, so none
 * depends on another or on the order of calls. The entry point at the end passes each image
 * through finished() before savePng().
 */
#include "pictures/frame_pictures.h"

#include "pictures/building.h"
#include "support/drawing.h"

#include <QPainterPath>

namespace tovak::assets {
namespace {

// The logo is 400 pixels wide: shown 200 wide, or at half its pixel size.
QImage logo() {
  QImage picture = blankPicture(QSize(400, 120));
  PicturePainter painter(&picture);
  painter.setPen(Qt::NoPen);
  // Two towers of the two sections, their windows cut out of the shape.
  QPainterPath mark;
  mark.addRoundedRect(QRectF(8, 22, 40, 90), 4, 4);
  mark.addRoundedRect(QRectF(54, 6, 40, 106), 4, 4);
  QPainterPath windows;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 2; ++column) {
      windows.addRect(QRectF(16 + column * 14, 32 + row * 13, 8, 7));
      windows.addRect(QRectF(62 + column * 14, 16 + row * 15, 8, 8));
    }
  }
  // Subtracting the windows leaves holes in the towers, so the logo stays one colour. Windows must
  // lie inside their tower: the lowest left-hand row covers y 97 to 104, above the foot at 112.
  painter.fillPath(mark.subtracted(windows), Qt::white);
  QPainterPath letters;
  letters.addText(QPointF(112, 74), letteringFont(64, 700), QStringLiteral("ТОВАК"));
  painter.fillPath(letters, Qt::white);
  QPainterPath caption;
  caption.addText(QPointF(114, 106), letteringFont(21, 500), QStringLiteral("ЖИЛОЙ КОМПЛЕКС"));
  painter.fillPath(caption, Qt::white);
  return picture;
}

QImage menuIcon() {
  QImage picture = blankPicture(QSize(32, 32));
  PicturePainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // The bars start at y 6, 15 and 24, and the last ends at 27.5. The radius is half a bar's
  // height, which rounds the ends fully.
  for (int bar = 0; bar < 3; ++bar) painter.drawRoundedRect(QRectF(3, 6 + bar * 9, 26, 3.5), 1.75, 1.75);
  return picture;
}

QImage metroIcon() {
  QImage picture = blankPicture(QSize(48, 48));
  PicturePainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xD8, 0x2A, 0x2A));
  painter.drawEllipse(QRectF(2, 2, 44, 44));
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygonF({QPointF(10, 34), QPointF(15, 13), QPointF(24, 27), QPointF(33, 13), QPointF(38, 34),
                                 QPointF(33.5, 34), QPointF(31, 23), QPointF(24, 34), QPointF(17, 23), QPointF(14.5, 34)}));
  return picture;
}

QImage arrow(bool pointsLeft) {
  QImage picture = blankPicture(QSize(64, 64));
  PicturePainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(QColor(0x0D, 0x15, 0x3A), 110));
  painter.drawEllipse(QRectF(2, 2, 60, 60));
  painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The two arrows mirror each other about x 32: 64 - 24 gives tip 40, and 64 - 38 gives back 26.
  const double tip = pointsLeft ? 24 : 40;
  const double back = pointsLeft ? 38 : 26;
  painter.drawPolyline(QPolygonF({QPointF(back, 18), QPointF(tip, 32), QPointF(back, 46)}));
  return picture;
}

// The building in its street with people walking past, for the about page.
QImage withPeople() {
  const QSize size(1100, 650);
  QImage picture = blankPicture(size);
  PicturePainter painter(&picture);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(QPointF(0, 0), size), 28, 28);
  painter.setClipPath(frame);
  painter.save();
  const double scale = 0.68;
  painter.translate(size.width() / 2.0, size.height() - 40);
  painter.scale(scale, scale);
  // Transforms reach a point in reverse order of these calls: the scene point at the building's
  // centre, 40 below the ground line, moves to the origin, is scaled, then lands at (550, 610).
  painter.translate(-buildingBounds().center().x(), -kGroundLine - 40);
  paintBuildingScene(painter, BuildingLook{Daylight::evening, 0.35, 3});
  // Drops the scene's scaling but keeps the rounded clip, which was set before save(). Trees and
  // people below are placed in picture pixels.
  painter.restore();
  Random random(0xA11CE);
  for (const double x : {90.0, 200.0, 930.0, 1030.0}) paintTree(painter, QPointF(x, 600), 230, Daylight::evening, random);
  const QColor clothes[] = {QColor(0xFE, 0x48, 0x15), QColor(0x2E, 0x6E, 0xB5), QColor(0xF2, 0xC1, 0x4E),
                            QColor(0x00, 0xB3, 0x51), QColor(0x8E, 0x4F, 0xA8), QColor(0xEE, 0xEE, 0xEE)};
  for (int person = 0; person < 11; ++person) {
    // One value sets both place and size, so people standing lower are taller: depth 0 gives feet
    // at 590 and height 52, depth 1 gives 635 and 82.
    const double depth = random.uniform(0, 1);
    const QPointF feet(random.uniform(60, 1040), 590 + depth * 45);
    paintPerson(painter, feet, 52 + depth * 30, clothes[person % std::size(clothes)]);
  }
  return picture;
}

}  // namespace

void drawFramePictures(BundleWriter& bundle) {
  bundle.savePng(QStringLiteral("assets/image/logo.png"), finished(logo()));
  bundle.savePng(QStringLiteral("assets/image/menu.png"), finished(menuIcon()));
  bundle.savePng(QStringLiteral("assets/image/metro_icon.png"), finished(metroIcon()));
  bundle.savePng(QStringLiteral("assets/image/left-arrow.png"), finished(arrow(true)));
  bundle.savePng(QStringLiteral("assets/image/right-arrow.png"), finished(arrow(false)));
  bundle.savePng(QStringLiteral("assets/image/with_people.png"), finished(withPeople()));
}

}  // namespace tovak::assets
