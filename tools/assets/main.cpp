// tovak-assets: draws every picture the kiosk ships, copies its fonts and
// encodes its demo clip into the bundle, the same bytes on every run.
//
//   tovak-assets --bundle DIR --ffmpeg PATH --ofont FILE... --icons FILE [--texts DIR]

#include "pictures/demo_clip.h"
#include "pictures/floor_plan_pictures.h"
#include "pictures/frame_pictures.h"
#include "pictures/gallery_pictures.h"
#include "pictures/main_screen_pictures.h"
#include "pictures/site_plan_pictures.h"
#include "support/bundle_writer.h"
#include "support/drawing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace tovak::assets {
namespace {

constexpr char32_t kMenuGlyph = 0xE5E1;

struct Options {
  QString bundle;
  QString ffmpeg;
  QStringList ofont;
  QString icons;
  QString texts;
};

Options parse(const QStringList& arguments) {
  Options options;
  QString* single = nullptr;
  QStringList* list = nullptr;
  for (const QString& argument : arguments.mid(1)) {
    if (argument == QLatin1String("--bundle")) {
      single = &options.bundle, list = nullptr;
    } else if (argument == QLatin1String("--ffmpeg")) {
      single = &options.ffmpeg, list = nullptr;
    } else if (argument == QLatin1String("--icons")) {
      single = &options.icons, list = nullptr;
    } else if (argument == QLatin1String("--texts")) {
      single = &options.texts, list = nullptr;
    } else if (argument == QLatin1String("--ofont")) {
      single = nullptr, list = &options.ofont;
    } else if (single) {
      *single = argument;
      single = nullptr;
    } else if (list) {
      list->append(argument);
    } else {
      throw std::invalid_argument("unexpected argument " + argument.toStdString());
    }
  }
  if (options.bundle.isEmpty() || options.ffmpeg.isEmpty() || options.ofont.isEmpty() || options.icons.isEmpty())
    throw std::invalid_argument("usage: tovak-assets --bundle DIR --ffmpeg PATH --ofont FILE... --icons FILE");
  return options;
}

// The fonts go into the bundle as they are; the pictures are lettered in
// the shipped "Ofont" typeface, so the generator registers it for itself.
void shipFonts(BundleWriter& bundle, const Options& options) {
  for (const QString& file : options.ofont) {
    bundle.copyFile(QStringLiteral("assets/fonts/ofont/") + QFileInfo(file).fileName(), file);
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0) throw std::runtime_error("cannot load the font " + file.toStdString());
    if (file == options.ofont.first()) setLetteringFamily(QFontDatabase::applicationFontFamilies(id).value(0));
  }
  const QRawFont icons(options.icons, 24);
  if (!icons.isValid() || !icons.supportsCharacter(kMenuGlyph))
    throw std::runtime_error("the icon font " + options.icons.toStdString() + " lacks the menu glyph U+E5E1");
  bundle.copyFile(QStringLiteral("assets/fonts/icons/") + QFileInfo(options.icons).fileName(), options.icons);
}

// The texts the kiosk ships as they are written (the district's name on the
// about page), from the source tree's assets/text folder.
void shipTexts(BundleWriter& bundle, const Options& options) {
  if (options.texts.isEmpty()) return;
  const QDir folder(options.texts);
  if (!folder.exists()) throw std::runtime_error("no text folder " + options.texts.toStdString());
  for (const QString& file : folder.entryList(QDir::Files, QDir::Name))
    bundle.copyFile(QStringLiteral("assets/text/") + file, folder.filePath(file));
}

}  // namespace
}  // namespace tovak::assets

int main(int argc, char** argv) {
  using namespace tovak::assets;
  // Drawing text needs a platform plug-in, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    QElapsedTimer timer;
    timer.start();
    const Options options = parse(QGuiApplication::arguments());
    BundleWriter bundle(options.bundle);
    bundle.clearAssets();
    shipFonts(bundle, options);
    shipTexts(bundle, options);
    drawMainScreenPictures(bundle);
    drawFloorPlanPictures(bundle);
    drawFramePictures(bundle);
    drawSitePlanPictures(bundle);
    drawGalleryPictures(bundle);
    writeDemoClip(bundle, options.ffmpeg);
    std::printf("tovak-assets: %d files, %.1f MB in %.1f s\n", bundle.fileCount(), bundle.byteCount() / 1e6,
                timer.elapsed() / 1000.0);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tovak-assets: %s\n", error.what());
    return 1;
  }
}
