/*
 * Draws a plan of the whole site once per house, with that house's roof highlighted, and a cut-out
 * outline for each house and each section. One table of footprints in canvas coordinates feeds
 * both the plans and the outlines, so moving a rectangle there keeps them in step. The ids in the
 * table also become part of the file names.
 */
#include "pictures/site_plan_pictures.h"

#include "layout/screen_layout.h"
#include "support/drawing.h"

#include <QPainterPath>

#include <vector>

namespace tovak::assets {
namespace {

struct SitePlanSection {
  int id;
  QRectF footprint;
};

struct House {
  int id;
  std::vector<SitePlanSection> sections;
};

// The three houses of the project on the site plan, each with its sections.
const std::vector<House>& houses() {
  // Built on the first call and kept until the program ends, so references to its entries stay
  // valid. Ids must be unique among houses and among sections, or two pictures would get the same
  // file name.
  static const std::vector<House> all = {
      {16,
       {{469, QRectF(250, 190, 150, 110)},
        {470, QRectF(400, 178, 150, 110)},
        {471, QRectF(550, 170, 150, 110)},
        {472, QRectF(700, 178, 150, 110)},
        {473, QRectF(850, 190, 150, 110)}}},
      {17,
       {{545, QRectF(300, 540, 120, 280)},
        {547, QRectF(420, 700, 160, 120)},
        {548, QRectF(580, 700, 160, 120)},
        {549, QRectF(740, 540, 120, 280)}}},
      {146, {{786, QRectF(1330, 330, 130, 300)}, {787, QRectF(1080, 510, 250, 120)}}},
  };
  return all;
}

QPainterPath housePath(const House& house) {
  QPainterPath path;
  for (const SitePlanSection& section : house.sections) path.addRect(section.footprint);
  // Unites the touching rectangles, so that the outline follows the house as a whole and not the
  // walls between its sections.
  return path.simplified();
}

const QColor kRoof(0xC9, 0xC4, 0xBC);
const QColor kChosenRoof(0xE8, 0x8A, 0x5F);
const QColor kOutline = QColor(0x00, 0xB3, 0x51);

void paintSitePlan(QPainter& painter, int chosenHouse) {
  painter.fillRect(QRectF(0, 0, kCanvasWidth, kCanvasHeight), QColor(0xCF, 0xE3, 0xC0));
  // Streets around the block and the paths inside it.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xA9, 0xAD, 0xB3));
  painter.drawRect(QRectF(0, 930, kCanvasWidth, 90));
  painter.drawRect(QRectF(1620, 0, 90, 930));
  painter.setPen(QPen(Qt::white, 3, Qt::DashLine));
  painter.drawLine(QPointF(0, 975), QPointF(kCanvasWidth, 975));
  painter.drawLine(QPointF(1665, 0), QPointF(1665, 930));
  painter.setPen(QPen(QColor(0xEA, 0xDD, 0xC2), 22, Qt::SolidLine, Qt::RoundCap));
  QPainterPath paths;
  paths.moveTo(160, 930);
  paths.cubicTo(220, 600, 900, 480, 1040, 420);
  paths.cubicTo(1200, 360, 1500, 740, 1620, 760);
  paths.moveTo(560, 930);
  paths.lineTo(560, 840);
  // Without this the brush left from the streets would fill the area enclosed by the curves.
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(paths);
  // A playground and a square with a fountain.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xF2, 0xB8, 0x6B));
  painter.drawRoundedRect(QRectF(1100, 700, 220, 150), 30, 30);
  painter.setBrush(QColor(0x8E, 0xC5, 0xE8));
  // The fountain is centred on (1040, 420), where the two curves of the path meet, and must be
  // painted after them to cover the join.
  painter.drawEllipse(QPointF(1040, 420), 46, 46);
  // The constant seed gives each plan the same trees, so the plans differ only in the colours of
  // the chosen house.
  Random random(0x5173);
  for (int tree = 0; tree < 70; ++tree) {
    const QPointF at(random.uniform(40, 1580), random.uniform(40, 900));
    bool onHouse = false;
    for (const House& house : houses())
      if (housePath(house).boundingRect().adjusted(-30, -30, 30, 30).contains(at)) onHouse = true;
    if (onHouse) continue;
    const double radius = random.uniform(14, 26);
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(at + QPointF(6, 6), radius, radius);
    painter.setBrush(QColor(0x5F, 0x9C, 0x54));
    painter.drawEllipse(at, radius, radius);
  }
  for (const House& house : houses()) {
    // An id that matches no house leaves all the roofs in the plain colour.
    const bool chosen = house.id == chosenHouse;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawPath(housePath(house).translated(10, 10));
    painter.setBrush(chosen ? kChosenRoof : kRoof);
    painter.setPen(QPen(chosen ? kChosenRoof.darker(140) : kRoof.darker(130), 2));
    // Sections are drawn one by one so that the walls between them show, while the shadow above
    // uses the united shape to avoid darker overlaps.
    for (const SitePlanSection& section : house.sections) painter.drawRect(section.footprint);
  }
}

QImage sitePlan(int chosenHouse) {
  QImage picture = blankPicture(QSize(kCanvasWidth, kCanvasHeight));
  PicturePainter painter(&picture);
  paintSitePlan(painter, chosenHouse);
  return picture;
}

// A shape picked out on the site plan, cut to its own size.
QImage outline(const QPainterPath& shape) {
  // The margin holds the half of the pen, 1.5 pixels, that falls outside the shape. A footprint of
  // 150 by 110 gives a picture of 156 by 116, whose corner lies 3 pixels up and left of the
  // footprint's.
  const QRectF bounds = shape.boundingRect().adjusted(-3, -3, 3, 3);
  QImage picture = blankPicture(bounds.size().toSize());
  PicturePainter painter(&picture);
  painter.translate(-bounds.topLeft());
  painter.setPen(QPen(kOutline, 3));
  painter.setBrush(withAlpha(kOutline, 110));
  painter.drawPath(shape);
  return picture;
}

}  // namespace

void drawSitePlanPictures(BundleWriter& bundle) {
  // Each house yields a plan and an outline, plus one outline per section: house 146, with two
  // sections, gives four files.
  for (const House& house : houses()) {
    bundle.savePng(QStringLiteral("assets/gen_plans/gp_%1.png").arg(house.id), finished(sitePlan(house.id)));
    bundle.savePng(QStringLiteral("assets/objects/polygon_%1.png").arg(house.id), finished(outline(housePath(house))));
    for (const SitePlanSection& section : house.sections) {
      QPainterPath shape;
      shape.addRect(section.footprint);
      bundle.savePng(QStringLiteral("assets/objects/section_%1.png").arg(section.id), finished(outline(shape)));
    }
  }
}

}  // namespace tovak::assets
