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

// One round of every screen (two floor plans' cards, a list with its
// entries' small and large plans, a card from it) keeps 18 drawings of
// 19.9 MB at the kiosk's 1920 × 1080 (the kiosk benchmark prints it): a
// visitor going back and forth between a list and its cards draws nothing
// again, and a long scroll through a list keeps no more than this.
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
