/*
 * Registers fonts from a bundle folder and checks what Qt then resolves, first from C++ and then
 * through the QML module. Each test points `AssetBundle` at its folder before calling
 * `registerBundleFonts`, which looks for the fonts there. The last test uses an empty folder and
 * expects log lines and an empty icon family instead of fonts.
 */
#include "services/bundle_fonts.h"

#include "bundle_pictures.h"
#include "services/asset_bundle.h"
#include "support/log_capture.h"
#include "tovak_qml.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QQmlComponent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tovak {
namespace {

TEST(BundleFontsTest, OfontIsTheShippedSansAndTheIconFontHasTheMenuGlyph) {
  AssetBundle::initialize(test::bundleFolder());
  registerBundleFonts();

  // `QFontInfo` tells which font was really matched, while `QFont::family` would only repeat the
  // name asked for.
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Ofont"))).family(), QStringLiteral("Inter"));
  ASSERT_FALSE(iconFontFamily().isEmpty());
  EXPECT_TRUE(QFontMetrics(QFont(iconFontFamily())).inFontUcs4(0xE5E1));
}

TEST(BundleFontsTest, ScreensReachTheFamiliesThroughQml) {
  AssetBundle::initialize(test::bundleFolder());
  registerBundleFonts();
  QQmlEngine engine;
  test::useTovakModule(engine);
  QQmlComponent component(&engine);
  // The doubled backslash leaves the escape for QML to read; it is the same code point as 0xE5E1
  // above.
  component.setData("import QtQuick\nimport Tovak\nItem {\n"
                    "  property Text icon: Text { font.family: Fonts.icons; text: \"\\ue5e1\" }\n"
                    "  property Text label: Text { font.family: Fonts.ofont; text: \"Выбрать квартиру\" }\n}",
                    QUrl());
  // The caller owns what `create` returns. Declared after the engine and the component, the item
  // is destroyed before them.
  std::unique_ptr<QObject> item(component.create());
  ASSERT_TRUE(item) << component.errorString().toStdString();
  const auto* icon = item->property("icon").value<QObject*>();
  const auto* label = item->property("label").value<QObject*>();
  EXPECT_EQ(icon->property("font").value<QFont>().family(), iconFontFamily());
  EXPECT_GT(icon->property("implicitWidth").toDouble(), 0);
  EXPECT_EQ(QFontInfo(label->property("font").value<QFont>()).family(), QStringLiteral("Inter"));
}

TEST(BundleFontsTest, ABundleWithoutFontsIsLoggedOnceForEachKind) {
  QTemporaryDir bundle;
  AssetBundle::initialize(bundle.path());
  test::LogCapture log;
  registerBundleFonts();
  // One line for each kind, text fonts before icons, however many files are lacking.
  EXPECT_EQ(log.messages(), QStringList({QStringLiteral("[--- No fonts in the bundle at assets/fonts/ofont ---]"),
                                         QStringLiteral("[--- No fonts in the bundle at assets/fonts/icons ---]")}));
  EXPECT_TRUE(iconFontFamily().isEmpty());
}

}  // namespace
}  // namespace tovak
