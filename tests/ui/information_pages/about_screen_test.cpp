// The page about the project in the kiosk's window: its paragraph and
// picture, its logo and its menu button.

#include "support/kiosk_screen.h"
#include "support/screen_support.h"

#include "src/presintation/pages/about_project_page/about_project_text.h"

#include <QImage>

#include <vector>

namespace tovak {
namespace {

using namespace std::chrono_literals;

// Each test starts on a stack that holds the about page alone: SetUp swaps it in for the start
// screen and keeps its root item in page, the starting point for the item lookups. Two tests check
// layout, one from item geometry mapped to the scene, the other from the pixels of a grabbed
// window. The other two tap and compare the router's whole stack, so a leftover or missing route
// fails them.
class AboutScreenTest : public test::KioskScreen {
 protected:
  void SetUp() override {
    KioskScreen::SetUp();
    root->router().replace(AboutProjectRoute());
    page = waitFor("page:AboutProjectRoute");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use page without
    // checking it again.
    ASSERT_NE(page, nullptr);
  }

  QQuickItem* page = nullptr;
};

TEST_F(AboutScreenTest, ShowsTheParagraphWithTheShippedDistrictAndThePictureAtTheBottom) {
  QQuickItem* paragraph = find("aboutParagraph", page);
  ASSERT_NE(paragraph, nullptr);
  const QString text = paragraph->property("text").toString();
  EXPECT_EQ(text, AboutProjectText::paragraph(AboutProjectText::districtName()));
  EXPECT_FALSE(AboutProjectText::districtName().isEmpty());
  EXPECT_EQ(paragraph->property("font").value<QFont>().family(), "Ofont");
  EXPECT_EQ(paragraph->property("font").value<QFont>().pixelSize(), 30);

  QQuickItem* picture = find("aboutPicture", page);
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return picture->property("status").toInt() == 1; }));  // Image.Ready
  EXPECT_EQ(picture->height(), 650);
  // The lower edge lies on the bottom of the 1080 high canvas; with a height of 650 the top is at
  // 1080 - 650 = 430, which the paragraph's end must not pass.
  EXPECT_EQ(picture->mapToScene(QPointF(0, picture->height())).y(), 1080);
  EXPECT_NEAR(picture->mapToScene(QPointF(picture->width() / 2, 0)).x(), 960, 1);
  EXPECT_LE(paragraph->mapToScene(QPointF(0, paragraph->height())).y(), picture->mapToScene(QPointF(0, 0)).y())
      << "the paragraph and the picture do not overlap";
  test::spin(300ms);
  test::saveShot(view, "about_page");
}

// Lines 1.5 times the font size apart, 45, measured on the screen: the rows
// of white ink repeat line after line, and the shift that best lays the
// paragraph's ink over itself is the distance between its lines.
TEST_F(AboutScreenTest, TheParagraphsLinesAre45Apart) {
  QQuickItem* paragraph = find("aboutParagraph", page);
  ASSERT_NE(paragraph, nullptr);
  ASSERT_GE(paragraph->property("lineCount").toInt(), 3) << "a paragraph of several lines";
  test::spin(300ms);
  const QImage shot = view.grabWindow();
  const QRect area = QRectF(paragraph->mapToScene(QPointF(0, 0)), QSizeF(paragraph->width(), paragraph->height()))
                         .toRect()
                         .intersected(shot.rect());
  std::vector<double> ink;  // light pixels in each row of the paragraph
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int count = 0;
    for (int x = area.left(); x <= area.right(); ++x) count += qGray(shot.pixel(x, y)) > 128;
    ink.push_back(count);
  }
  int apart = 0;
  double best = -1;
  // The range leaves out 90, twice the expected 45, where lines would also fall on lines. Stopping
  // below ink.size() keeps at least one pair of rows and the divisor above zero.
  for (int shift = 30; shift <= 70 && shift < static_cast<int>(ink.size()); ++shift) {
    double overlap = 0;
    for (std::size_t row = 0; row + shift < ink.size(); ++row) overlap += ink[row] * ink[row + shift];
    // A larger shift compares fewer rows, so the sum is divided by the number of pairs; without
    // this, small shifts would gain from their extra pairs.
    overlap /= static_cast<double>(ink.size() - shift);
    if (overlap > best) best = overlap, apart = shift;
  }
  EXPECT_EQ(apart, 45);
}

TEST_F(AboutScreenTest, TheLogoLeadsToTheMainScreenWithoutALampCommand) {
  tap(find("logo", page));
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  // That no command came can be claimed only after one had time to be sent and to cross the line.
  lampDelayPasses();
  test::spin(kLineCrossing);
  EXPECT_TRUE(lamps.received().isEmpty());
}

TEST_F(AboutScreenTest, TheMenuButtonKeepsThePageBelowTheMenuAndClosingTheMenuReturnsToIt) {
  QQuickItem* button = find("aboutMenuButton", page);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->height(), 75);
  tap(button);
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList({"AboutProjectRoute", "MenuRoute"}); }));
  tap("menuClose");
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"AboutProjectRoute"}; }));
  EXPECT_TRUE(shown("aboutParagraph"));
}

}  // namespace
}  // namespace tovak
