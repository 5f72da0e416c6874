// The page about the project in the kiosk's window: its paragraph and
// picture, its logo and its menu button.

#include "support/kiosk_screen.h"
#include "support/screen_support.h"

#include "src/presintation/pages/about_project_page/about_project_text.h"

namespace tovak {
namespace {

using namespace std::chrono_literals;

class AboutScreenTest : public test::KioskScreen {
 protected:
  void SetUp() override {
    KioskScreen::SetUp();
    root->router().replace(AboutProjectRoute());
    page = waitFor("page:AboutProjectRoute");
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
  EXPECT_EQ(picture->mapToScene(QPointF(0, picture->height())).y(), 1080);
  EXPECT_NEAR(picture->mapToScene(QPointF(picture->width() / 2, 0)).x(), 960, 1);
  EXPECT_LE(paragraph->mapToScene(QPointF(0, paragraph->height())).y(), picture->mapToScene(QPointF(0, 0)).y())
      << "the paragraph and the picture do not overlap";
  test::spin(300ms);
  test::saveShot(view, "about_page");
}

TEST_F(AboutScreenTest, TheLogoLeadsToTheMainScreenWithoutALampCommand) {
  tap(find("logo", page));
  ASSERT_TRUE(test::waitUntil([&] { return routeNames() == QStringList{"MainRoute"}; }));
  test::spin(700ms);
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
