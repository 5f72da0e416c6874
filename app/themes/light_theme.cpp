#include "themes/light_theme.h"

#include "themes/colors_app.h"

namespace tovak {
namespace {

ThemeData buildLightTheme() {
  const QColor seed = QColor::fromRgba(ColorsApp::scaffoldBackground);
  const QColor white = QColor::fromRgba(ColorsApp::textButtonColor);

  ThemeData theme;
  // Light scheme around the seed: the seed's hue in a mid tone for accents,
  // near-white surfaces with near-black text.
  theme.colorScheme = ColorScheme{QColor::fromHsl(seed.hslHue(), 110, 95), white, QColor(0xFE, 0xFB, 0xFF),
                                  QColor(0x1B, 0x1B, 0x1F)};
  theme.scaffoldBackgroundColor = seed;
  theme.textTheme = textTheme();
  theme.textButton = ButtonStyle{seed, white, 14, QStringLiteral("Ofont"), 8, 9, QColor(Qt::black), 1};
  theme.elevatedButton = ButtonStyle{seed, white, 15, QString(), 10, 9, Qt::transparent, 0};
  return theme;
}

}  // namespace

const ThemeData& lightTheme() {
  static const ThemeData theme = buildLightTheme();
  return theme;
}

}  // namespace tovak
