#include "plan_drawing_options.h"

#include "services/bundle_font_folders.h"

#include <QDir>

namespace tovak {
namespace {

using namespace std::chrono_literals;

#ifdef Q_OS_WIN
constexpr const char* kRendererProgram = "tovak-plan-renderer.exe";
#else
constexpr const char* kRendererProgram = "tovak-plan-renderer";
#endif

// A plan draws in well under a second; one that takes this long holds a
// renderer that the next plans need.
constexpr auto kTimeLimit = 5s;

// One round of every screen keeps a few drawings (7 to 9, 2 MB at the
// kiosk's 1920 × 1080; the kiosk benchmark prints them), a list entry's
// large plan being drawn only once the entry opens. The bound leaves room
// for a visitor who opens every entry of a list and goes back and forth to
// their cards without anything drawn again, and caps what a long scroll keeps.
constexpr qint64 kCacheBytes = 24ll << 20;

}  // namespace

PlanDrawing::Options planDrawingOptions(const QString& bundleFolder) {
  const QDir bundle(bundleFolder);
  PlanDrawing::Options options;
  options.renderer.program = QDir::cleanPath(bundle.filePath(QStringLiteral("../") + kRendererProgram));
  options.renderer.fontFolders = {bundle.filePath(ofontFolder()), bundle.filePath(iconFontFolder())};
  options.renderer.timeLimit = kTimeLimit;
  options.cacheBytes = kCacheBytes;
  return options;
}

QSize cardPlanBox() { return {860, 670}; }

}  // namespace tovak
