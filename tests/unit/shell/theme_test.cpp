// The palette and the text styles the kiosk sets, against their one table.

#include "themes/colors_app.h"
#include "themes/text_theme.h"

#include <gtest/gtest.h>

namespace tovak {
namespace {

// rgba() includes the alpha byte, so opacity is checked along with the colour. Eight of the nine
// entries are opaque (FF); colorFlatContainerDark has alpha 0x78, which is 120 of 255.
TEST(ColorsAppTest, EveryNamedColourHasItsArgbValue) {
  const std::pair<QColor, QRgb> palette[] = {
      {ColorsAppQml::scaffoldBackground(), 0xFF0D153A}, {ColorsAppQml::btncolor(), 0xFFD1AB9E},
      {ColorsAppQml::itemLabelColor(), 0xFFF5F5F5},     {ColorsAppQml::colorTitle(), 0xFF21242D},
      {ColorsAppQml::accentColor(), 0xFF00B351},        {ColorsAppQml::accentButtonColor(), 0xFFFE4815},
      {ColorsAppQml::colorFlatContainer(), 0xFFE1D2CB}, {ColorsAppQml::colorFlatContainerDark(), 0x7846A53F},
      {ColorsAppQml::textButtonColor(), 0xFFFFFFFF}};
  for (const auto& [colour, argb] : palette) EXPECT_EQ(colour.rgba(), argb) << std::hex << argb;
}

// `style` is a pointer to a member of TextTheme, which lets one loop read a different field of the
// theme for each row.
struct StyleRow {
  const char* name;
  TextStyle TextTheme::*style;
  QColor color;
  qreal size;
  int weight;
};

TEST(TextThemeTest, TheEightStylesTheKioskSetsAndNoFamily) {
  // The title colour at 80% opacity: 0.8 of 255 is 204, so the value compared below is 0xCC21242D.
  QColor title80 = QColor::fromRgba(0xFF21242D);
  title80.setAlphaF(0.8f);
  const StyleRow rows[] = {
      {"displayLarge", &TextTheme::displayLarge, Qt::white, 58, 500},
      {"displayMedium", &TextTheme::displayMedium, QColor::fromRgba(0xFF21242D), 42, 700},
      {"titleLarge", &TextTheme::titleLarge, Qt::white, 52, 700},
      {"titleMedium", &TextTheme::titleMedium, title80, 18, 500},
      {"titleSmall", &TextTheme::titleSmall, Qt::white, 20, 500},
      {"labelLarge", &TextTheme::labelLarge, Qt::black, 16, 700},
      {"labelMedium", &TextTheme::labelMedium, Qt::white, 22, 700},
      {"labelSmall", &TextTheme::labelSmall, Qt::black, 20, 400},
  };
  for (const StyleRow& row : rows) {
    SCOPED_TRACE(row.name);
    const TextStyle& style = textTheme().*row.style;
    // Compared as 8-bit ARGB values and not as QColor objects, whose equality also looks at the
    // colour model and at 16-bit components.
    EXPECT_EQ(style.color.rgba(), row.color.rgba());
    EXPECT_EQ(style.size, row.size);
    EXPECT_EQ(style.weight, row.weight);
    EXPECT_TRUE(style.family.isEmpty()) << "the platform's default font";
  }
}

}  // namespace
}  // namespace tovak
