#include "themes/text_theme.h"

#include "themes/colors_app.h"

namespace tovak {
namespace {

// The toolkit's default text colour on the light scheme's surface.
constexpr QRgb kDefaultTextColor = 0xFF1B1B1F;

TextStyle style(QRgb color, qreal size, int weight) { return TextStyle{QColor::fromRgba(color), size, weight, {}}; }

TextTheme buildTextTheme() {
  QColor titleMedium = QColor::fromRgba(ColorsApp::colorTitle);
  titleMedium.setAlphaF(0.8f);
  return TextTheme{
      style(0xFFFFFFFF, 58, 500),                          // display, large
      style(ColorsApp::colorTitle, 42, 700),               // display, medium
      style(kDefaultTextColor, 36, 400),                   // display, small (default)
      style(kDefaultTextColor, 32, 400),                   // headline, large (default)
      style(kDefaultTextColor, 28, 400),                   // headline, medium (default)
      style(kDefaultTextColor, 24, 400),                   // headline, small (default)
      style(0xFFFFFFFF, 52, 700),                          // title, large
      TextStyle{titleMedium, 18, 500, {}},                 // title, medium
      style(0xFFFFFFFF, 20, 500),                          // title, small
      style(kDefaultTextColor, 16, 400),                   // body, large (default)
      style(kDefaultTextColor, 14, 400),                   // body, medium (default)
      style(kDefaultTextColor, 12, 400),                   // body, small (default)
      style(0xFF000000, 16, 700),                          // label, large
      style(0xFFFFFFFF, 22, 700),                          // label, medium
      style(0xFF000000, 20, 400),                          // label, small
  };
}

}  // namespace

const TextTheme& textTheme() {
  static const TextTheme theme = buildTextTheme();
  return theme;
}

}  // namespace tovak
