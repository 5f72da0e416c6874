// The blur behind the video page's close button.

#include "src/presintation/pages/video_player_page/blurred_backdrop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tovak {
namespace {

// A picture black on the left half, white on the right.
QImage edge(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, x < width / 2 ? 0xFF000000 : 0xFFFFFFFF);
  return picture;
}

TEST(GaussianBlurTest, AnEdgeSpreadsOverAboutThreeSigmaAndKeepsItsBrightness) {
  const int sigma = 6;
  const QImage blurred = gaussianBlurred(edge(200, 20), sigma);
  const int y = 10;
  auto grey = [&](int x) { return qGray(blurred.pixel(x, y)); };
  // At the edge itself, halfway; beyond about three sigma, as it was.
  EXPECT_NEAR((grey(99) + grey(100)) / 2.0, 127.5, 8);
  EXPECT_LE(grey(100 - 3 * sigma - 2), 6);
  EXPECT_GE(grey(100 + 3 * sigma + 1), 249);
  // Smooth: every step across the edge is small, and it never turns back.
  for (int x = 80; x < 120; ++x) {
    EXPECT_LE(grey(x), grey(x + 1));
    EXPECT_LE(grey(x + 1) - grey(x), 20) << x;
  }
  // One sigma inside the white half is about 84 % white, as for a Gaussian.
  EXPECT_NEAR(grey(100 + sigma) / 255.0, 0.84, 0.05);
}

TEST(GaussianBlurTest, AUniformPictureAndAZeroSigmaChangeNothing) {
  QImage uniform(40, 30, QImage::Format_RGB32);
  uniform.fill(0xFF3366AA);
  const QImage blurred = gaussianBlurred(uniform, 10);
  for (int y = 0; y < 30; y += 7)
    for (int x = 0; x < 40; x += 7) EXPECT_EQ(blurred.pixel(x, y), 0xFF3366AAu) << x << "," << y;
  const QImage sharp = edge(20, 4);
  EXPECT_EQ(gaussianBlurred(sharp, 0).convertToFormat(QImage::Format_RGB32), sharp);
}

}  // namespace
}  // namespace tovak
