#pragma once

// The model drawn: the building's two sections side by side (the second on
// the left, as on the building picture), floors 16 down to 2, each with its
// floor lamp and its apartments, lit or dark.

#include "lamp_board.h"

#include <QColor>
#include <QRasterWindow>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace tovak::model {

struct BoardColors {
  static constexpr QRgb background = 0xff1e2227;
  static constexpr QRgb dark = 0xff3a4048;
  static constexpr QRgb lit = 0xffffd24a;
};

// The drawing's own size; it is scaled to fit whatever it is drawn into.
QSizeF boardCanvasSize();
// Where `lamp` is drawn on the canvas; empty for a lamp the model lacks.
QRectF lampRect(int lamp);
// Draws the board scaled to fit `size`, centred.
void paintBoard(QPainter& painter, const LampBoard& board, QSizeF size);

class BoardWindow : public QRasterWindow {
 public:
  explicit BoardWindow(const LampBoard& board);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const LampBoard& board_;
};

}  // namespace tovak::model
