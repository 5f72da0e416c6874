// The model's window shows each lamp in its place, lit or dark.

#include "board_view.h"

#include "lamps.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tovak::model {
namespace {

QRgb pixelInside(const QImage& image, int lamp) {
  const QPoint corner = lampRect(lamp).toRect().topLeft() + QPoint(4, 4);  // clear of the label
  return image.pixel(corner);
}

// Each place is compared with all those before it. The check for an empty place must come first,
// because an empty rectangle at the origin would overlap nothing and pass unnoticed. A number that
// is no lamp, such as 305, gives an empty rectangle.
TEST(BoardViewTest, EveryLampHasItsOwnPlaceOnTheCanvas) {
  const QRectF canvas(QPointF(), boardCanvasSize());
  std::vector<QRectF> places;
  for (int lamp : walkingOrder()) {
    const QRectF place = lampRect(lamp);
    ASSERT_FALSE(place.isEmpty()) << lamp;
    EXPECT_TRUE(canvas.contains(place)) << lamp;
    for (const QRectF& other : places) ASSERT_FALSE(place.intersects(other)) << lamp;
    places.push_back(place);
  }
  EXPECT_TRUE(lampRect(305).isEmpty());
}

// The y axis points down, so a higher floor has the smaller top. An apartment's lamp shares the
// row of its floor's lamp.
TEST(BoardViewTest, SecondSectionIsDrawnLeftOfTheFirstAndHigherFloorsAbove) {
  EXPECT_LT(lampRect(2002).left(), lampRect(1002).left());
  EXPECT_LT(lampRect(1016).top(), lampRect(1002).top());
  EXPECT_EQ(lampRect(27).top(), lampRect(1004).top()) << "apartment 27 is on floor 4";
}

TEST(BoardViewTest, LitLampsAreDrawnLitAndTheOthersDark) {
  LampBoard board;
  board.apply("F27C1;");
  board.apply("F1004C1;");
  // The picture has the size of the canvas, so the places from lampRect can be used directly as
  // pixel positions.
  QImage image(boardCanvasSize().toSize(), QImage::Format_ARGB32);
  {
    // The painter lives in its own block so that painting has ended before the pixels are read.
    QPainter painter(&image);
    paintBoard(painter, board, image.size());
  }

  EXPECT_EQ(pixelInside(image, 27), BoardColors::lit);
  EXPECT_EQ(pixelInside(image, 28), BoardColors::dark);
  // Here the sample is taken 12 pixels below the centre of the floor's lamp. The dark counterpart
  // is the same floor in the other section.
  EXPECT_EQ(image.pixel(lampRect(1004).center().toPoint() + QPoint(0, 12)), BoardColors::lit);
  EXPECT_EQ(image.pixel(lampRect(2004).center().toPoint() + QPoint(0, 12)), BoardColors::dark);
}

}  // namespace
}  // namespace tovak::model
