/*
 * Draws the lamp layout from buildingLamps() on a fixed canvas of square cells. paintBoard fits
 * that canvas into the target, finds each lamp's cell through lampRect and takes its colour from
 * the LampBoard. The canvas size and the cell positions are worked out separately from the same
 * constants and column counts, so a change to one must be carried into the other.
 */
#include "board_view.h"

#include "lamps.h"
#include "services/com_port_commands/lamp_numbers.h"

#include <QPainter>

#include <algorithm>

namespace tovak::model {
namespace {

constexpr qreal kCell = 44;      // one lamp's square, gaps included
constexpr qreal kGap = 4;
constexpr qreal kMargin = 20;
constexpr qreal kTitleHeight = 36;
constexpr qreal kSectionGap = 40;
constexpr int kTopFloor = lamps::kTopFloor;

// Floors may differ in apartment count, so the widest sets the section's width: 4 apartments there
// give 5 columns.
int columnsOf(const SectionLamps& section) {
  size_t widest = 0;
  for (const FloorLamps& floor : section.floors) widest = std::max(widest, floor.apartments.size());
  return 1 + static_cast<int>(widest);  // the floor lamp, then the apartments
}

// Left edge of each section: the second section first.
qreal sectionLeft(int sectionNumber) {
  const auto& building = buildingLamps();
  // The first section's left edge depends on the second's width, because the second is drawn to
  // its left.
  const qreal secondWidth = columnsOf(building[1]) * kCell;
  return sectionNumber == 2 ? kMargin : kMargin + secondWidth + kSectionGap;
}

QRectF cellRect(int sectionNumber, int floor, int column) {
  // Rows count down from the top floor: if that is 16, floor 14 is row 2 and starts at 20 + 36 + 2
  // * 44 = 144.
  const qreal top = kMargin + kTitleHeight + (kTopFloor - floor) * kCell;
  return QRectF(sectionLeft(sectionNumber) + column * kCell, top, kCell - kGap, kCell - kGap);
}

}  // namespace

QSizeF boardCanvasSize() {
  const auto& building = buildingLamps();
  const qreal width = kMargin * 2 + (columnsOf(building[0]) + columnsOf(building[1])) * kCell + kSectionGap;
  // One section's floor count serves for both, as buildingLamps() gives them the same range of
  // floors.
  const qreal height = kMargin * 2 + kTitleHeight + building[0].floors.size() * kCell;
  return {width, height};
}

QRectF lampRect(int lamp) {
  for (const SectionLamps& section : buildingLamps())
    for (const FloorLamps& floor : section.floors) {
      if (floor.lamp == lamp) return cellRect(section.section, floor.floor, 0);
      const auto found = std::find(floor.apartments.begin(), floor.apartments.end(), lamp);
      if (found != floor.apartments.end())
        return cellRect(section.section, floor.floor, 1 + static_cast<int>(found - floor.apartments.begin()));
    }
  return {};
}

void paintBoard(QPainter& painter, const LampBoard& board, QSizeF size) {
  // Filled before the painter is moved and scaled, so the strips left beside the fitted canvas get
  // the background too.
  painter.fillRect(QRectF(QPointF(), size), QColor(BoardColors::background));
  const QSizeF canvas = boardCanvasSize();
  // The smaller ratio keeps the whole canvas visible and its cells square; the translation halves
  // what is left over.
  const qreal scale = std::min(size.width() / canvas.width(), size.height() / canvas.height());
  painter.save();
  painter.translate((size.width() - canvas.width() * scale) / 2, (size.height() - canvas.height() * scale) / 2);
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing);

  QFont font = painter.font();
  // Measured in canvas units, so the labels grow and shrink with the cells.
  font.setPixelSize(13);
  painter.setFont(font);
  for (const SectionLamps& section : buildingLamps()) {
    painter.setPen(Qt::white);
    painter.drawText(QRectF(sectionLeft(section.section), kMargin, kCell * columnsOf(section), kTitleHeight - kGap),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Секция %1").arg(section.section));
    for (const FloorLamps& floor : section.floors) {
      auto draw = [&](int lamp, const QString& label, bool isFloor) {
        const QRectF rect = lampRect(lamp);
        const bool lit = board.isLit(lamp);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(lit ? BoardColors::lit : BoardColors::dark));
        if (isFloor)
          painter.drawEllipse(rect);
        else
          painter.drawRect(rect);
        painter.setPen(lit ? Qt::black : Qt::lightGray);
        painter.drawText(rect, Qt::AlignCenter, label);
      };
      draw(floor.lamp, QString::number(floor.floor), true);
      for (int apartment : floor.apartments) draw(apartment, QString::number(apartment), false);
    }
  }
  painter.restore();
}

// Only a reference is kept: the board must outlive the window.
BoardWindow::BoardWindow(const LampBoard& board) : board_(board) {
  resize(boardCanvasSize().toSize());
}

void BoardWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBoard(painter, board_, size());
}

}  // namespace tovak::model
