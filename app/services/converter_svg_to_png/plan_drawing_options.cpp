#include "plan_drawing_options.h"

#include "env/env.h"
#include "services/bundle_font_folders.h"
#include "widgets/plan_boxes.h"

#include <QDir>
#include <QStandardPaths>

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

// Each renderer's cap on its resident memory. The largest real plan at the
// largest box the kiosk draws (the benchmark's 230 KB plan at 1920 × 1080)
// peaks at 40.7 MB, the demo's plans at 25 to 36 MB, an idle renderer at
// 17.7 MB (bench/plans/renderer_memory); hostile plans run to gigabytes (a
// 20,000 × 20,000 picture embedded: 2.7 GB). 256 MB is six times the real
// peak, room for a plan with a large photograph embedded and a few filters,
// and two lanes together stay within an eighth of a 4 GB kiosk PC.
constexpr qint64 kRendererMemoryBytes = 256ll << 20;

// One round of every screen keeps a few drawings (7 to 9, 2 MB at the
// kiosk's 1920 × 1080; the kiosk benchmark prints them), a list entry's
// large plan being drawn only once the entry opens. The bound leaves room
// for a visitor who opens every entry of a list and goes back and forth to
// their cards without anything drawn again, and caps what a long scroll keeps.
constexpr qint64 kCacheBytes = 24ll << 20;

// The drawings kept on disk. An apartment's plan is kept at three sizes (the
// card's, a list entry's folded and open): some 150 KB at 1920 × 1080, so the
// demo's 256 apartments take 40 MB and a large project's 2,000 some 300 MB.
// 512 MB holds such a project with room for a screen of a higher resolution.
constexpr qint64 kStoreBytes = 512ll << 20;

}  // namespace

PlanDrawing::Options planDrawingOptions(const QString& bundleFolder) {
  const QDir bundle(bundleFolder);
  PlanDrawing::Options options;
  options.renderer.program = QDir::cleanPath(bundle.filePath(QStringLiteral("../") + kRendererProgram));
  options.renderer.fontFolders = {bundle.filePath(ofontFolder()), bundle.filePath(iconFontFolder())};
  options.renderer.timeLimit = kTimeLimit;
  options.renderer.memoryLimitBytes = kRendererMemoryBytes;
  options.cacheBytes = kCacheBytes;
  return options;
}

QString planStoreFolder() {
  const QString folder = Env::instance().get(QStringLiteral("PLAN_STORE"));
  if (!folder.isEmpty()) return folder;
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tovak/plans");
}

std::shared_ptr<PlanStore> planStoreFromEnv() {
  if (!Env::instance().isOn(QStringLiteral("PLANS_AHEAD"))) return nullptr;
  return std::make_shared<PlanStore>(planStoreFolder(), kStoreBytes);
}

QSize cardPlanBox() { return PlanBoxes::kCard; }

}  // namespace tovak
