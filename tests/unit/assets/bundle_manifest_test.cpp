// Every file the kiosk asks the bundle for is there, under the exact name the
// screens use, and is what it should be.

#include "bundle_pictures.h"

#include "env/env.h"
#include "services/custom_image_cache.h"
#include "support/event_loop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace tovak::test {
namespace {

QStringList numbered(const QString& pattern, int from, int to) {
  QStringList names;
  for (int number = from; number <= to; ++number) names << pattern.arg(number);
  return names;
}

// The pictures pre-cached at start, in their order.
QStringList preCachedPictures() {
  QStringList names = {"assets/gen_plans/full_house.png",    "assets/gen_plans/gp_16.png",
                       "assets/gen_plans/gp_17.png",         "assets/gen_plans/gp_146.png",
                       "assets/image/logo.png",              "assets/image/menu.png",
                       "assets/image/metro_icon.png",        "assets/image/left-arrow.png",
                       "assets/image/right-arrow.png",       "assets/objects/polygon_16.png",
                       "assets/objects/polygon_17.png",      "assets/objects/polygon_146.png",
                       "assets/objects/section_469.png",     "assets/objects/section_470.png",
                       "assets/objects/section_471.png",     "assets/objects/section_472.png",
                       "assets/objects/section_473.png",     "assets/objects/section_545.png",
                       "assets/objects/section_547.png",     "assets/objects/section_548.png",
                       "assets/objects/section_549.png",     "assets/objects/section_786.png",
                       "assets/objects/section_787.png",     "assets/carousel/architecture_main.png",
                       "assets/carousel/landscaping_main.png"};
  names << numbered("assets/carousel/architecture/architecture_%1.png", 1, 13);
  names << numbered("assets/carousel/landscaping/landscaping_%1.png", 1, 12);
  return names;
}

// Apartment numbers by section folder and floor: the first section has 13 a
// floor from number 1 on floors 2 to 15, then 183 to 191 on floor 16; the
// second has 8 a floor from 192 on, then 304, 306, 307 and 308 on floor 16.
std::map<std::pair<int, int>, std::set<int>> apartmentsByFloor() {
  std::map<std::pair<int, int>, std::set<int>> floors;
  for (int number = 1; number <= 191; ++number) floors[{1, number <= 182 ? (number - 1) / 13 + 2 : 16}].insert(number);
  for (int number = 192; number <= 303; ++number) floors[{2, (number - 192) / 8 + 2}].insert(number);
  for (const int number : {304, 306, 307, 308}) floors[{2, 16}].insert(number);
  return floors;
}

// Every name the screens, the outline tables and the pre-cache list ask for.
QStringList namedAssets() {
  QStringList names = {".env",
                       "assets/gen_plans/full_house.png",
                       "assets/gen_plans/fon.png",
                       "assets/objects/poligons_sections/section1/right.png",
                       "assets/objects/poligons_sections/section2/left.png",
                       "assets/image/logo.png",
                       "assets/image/menu.png",
                       "assets/image/with_people.png",
                       "assets/text/district_name.txt"};
  names << numbered("assets/objects/poligons_sections/section1/%1.png", 1, 15);
  names << numbered("assets/objects/poligons_sections/section2/%1.png", 1, 15);
  for (const QString section : {"1", "2"})
    names << numbered("assets/" + section + "/%1" + QChar(0x044D) + ".png", 2, 16);
  for (const auto& [floor, numbers] : apartmentsByFloor())
    for (const int number : numbers) names << QStringLiteral("assets/%1/%2/k%3.png").arg(floor.first).arg(floor.second).arg(number);
  names << preCachedPictures();
  return names;
}

TEST(BundleManifestTest, HoldsEveryNamedAsset) {
  QStringList missing;
  for (const QString& name : namedAssets()) {
    const QFileInfo file(bundlePath(name));
    if (!file.isFile() || file.size() == 0) missing << name;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

TEST(BundleManifestTest, EachFloorHoldsTheOutlinesOfItsOwnApartmentsOnly) {
  for (const auto& [floor, numbers] : apartmentsByFloor()) {
    const QDir folder(bundlePath(QStringLiteral("assets/%1/%2").arg(floor.first).arg(floor.second)));
    QStringList expected;
    for (const int number : numbers) expected << QStringLiteral("k%1.png").arg(number);
    expected.sort();
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), expected) << folder.path().toStdString();
  }
}

TEST(BundleManifestTest, TheImagePreCacheAsksForTheListedPicturesInOrder) {
  EXPECT_EQ(CustomImageCache::paths(), preCachedPictures());
}

TEST(BundleManifestTest, EveryPictureDecodes) {
  QDirIterator pictures(bundlePath("assets"), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
  int count = 0;
  while (pictures.hasNext()) {
    QImageReader reader(pictures.next());
    EXPECT_FALSE(reader.read().isNull()) << reader.fileName().toStdString() << ": " << reader.errorString().toStdString();
    ++count;
  }
  QStringList named = namedAssets().filter(QRegularExpression("\\.png$"));
  named.removeDuplicates();
  EXPECT_GE(count, named.size());
}

// Screens paint the logo and the menu icon in a colour of their own, keeping
// only the shape: one colour, the shape in the alpha channel.
TEST(BundleManifestTest, TintedPicturesAreOneColourShapes) {
  for (const char* name : {"assets/image/logo.png", "assets/image/menu.png"}) {
    const QImage picture = bundlePicture(name).convertToFormat(QImage::Format_ARGB32);
    std::set<QRgb> colours;
    int transparent = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (qAlpha(pixel) == 0) ++transparent;
        else if (qAlpha(pixel) == 255) colours.insert(pixel);
      }
    EXPECT_EQ(colours.size(), 1u) << name;
    EXPECT_GT(transparent, picture.width() * picture.height() / 4) << name;
  }
  EXPECT_EQ(bundlePicture("assets/image/logo.png").width(), 400) << "the logo is shown 200 wide, at half its pixel size";
}

TEST(BundleManifestTest, TheIconFontHasTheMenuGlyph) {
  const QStringList fonts = QDir(bundlePath("assets/fonts/icons")).entryList({"*.ttf", "*.otf"}, QDir::Files);
  ASSERT_EQ(fonts.size(), 1);
  const QRawFont icons(bundlePath("assets/fonts/icons/" + fonts.first()), 24);
  ASSERT_TRUE(icons.isValid());
  EXPECT_TRUE(icons.supportsCharacter(char32_t(0xE5E1)));
}

// The demo clip plays: an MP4 of H.264 video a few seconds long, as ffprobe reads it.
TEST(BundleManifestTest, TheDemoClipIsAShortH264Video) {
  QProcess probe;
  probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height:format=duration,format_name",
                          "-of", "default=noprint_wrappers=1", bundlePath("assets/video/demo.mp4")});
  ASSERT_TRUE(probe.waitForFinished(30000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  const QString report = QString::fromUtf8(probe.readAllStandardOutput());
  EXPECT_TRUE(report.contains("codec_name=h264")) << report.toStdString();
  EXPECT_TRUE(report.contains("format_name=mov,mp4")) << report.toStdString();
  const double seconds = report.section("duration=", 1).section('\n', 0, 0).toDouble();
  EXPECT_GE(seconds, 5);
  EXPECT_LE(seconds, 30);
}

// `./scripts/demo` starts the demo server and the virtual model on these addresses.
TEST(BundleManifestTest, TheEnvironmentFilePointsAtTheDemoEnvironment) {
  Env env;
  test::await(env.load(bundlePath(".env")));
  EXPECT_EQ(env.get("BASE_URL"), "http://127.0.0.1:8765");
  EXPECT_EQ(env.get("NAME_PORT"), "socket://127.0.0.1:8766");
  EXPECT_EQ(env.get("IDLE_VIDEO_SECONDS"), "300");
  // What a demo run records, in the build's own demo folder beside dist/.
  EXPECT_EQ(QFileInfo(env.get("VISIT_LOG")).absoluteFilePath(),
            QFileInfo(bundlePath("../../../demo/visits.sqlite")).absoluteFilePath());
}

// The demo shows what the model can do beyond the kiosk's own lighting.
TEST(BundleManifestTest, TheDemoSwitchesTheModelsFeaturesOn) {
  Env env;
  test::await(env.load(bundlePath(".env")));
  EXPECT_TRUE(env.isOn("LIGHT_SEARCH_RESULTS"));
  EXPECT_TRUE(env.isOn("IDLE_LIGHT_SHOW"));
}

}  // namespace
}  // namespace tovak::test
