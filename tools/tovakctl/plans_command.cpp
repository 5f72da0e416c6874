/*
 * Fills the store of plans in one go: the arguments give a screen size and a pace, the .env gives
 * the sales server's address and the store, and a PlanWalk built from these does the work.
 * Arguments are checked before the .env is loaded, so misuse ends with status 2 whatever the .env
 * holds. While the walk runs it calls back with its progress, which is drawn only on a terminal;
 * the summary and the list of failures follow once it has ended.
 */
#include "plans_command.h"

#include "env/env.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "services/plans_ahead/plan_walk.h"
#include "tovak_app.h"
#include "widgets/plan_boxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

namespace tovakctl {
namespace {

constexpr const char* kUsage = "usage: tovakctl plans warm [--screen WxH] [--pace MS] [--env FILE]\n";
// Faster than the kiosk's idle walk, an installer waits for it; still a
// pause between two requests, for a server that serves visitors meanwhile.
constexpr int kDefaultPaceMs = 250;
constexpr int kBarWidth = 30;

// A megabyte here is 1 << 20 = 1048576 bytes, so 5242880 bytes show as 5.0.
double megabytes(qint64 bytes) { return static_cast<double>(bytes) / (1 << 20); }

// One line, drawn over on a terminal: plans done of all listed, failures, the store's size.
void showProgress(const tovak::PlanWalk::Progress& progress, qint64 storeBytes) {
  // Multiplying before dividing keeps the whole-number division useful: 7 of 20 plans give 30 * 7
  // / 20 = 10 marks, where 7 / 20 first would give 0. While nothing is listed the bar stays empty,
  // which also avoids a division by zero.
  const int filled = progress.listed > 0 ? kBarWidth * progress.done / progress.listed : 0;
  std::printf("\r[%s%s] %d/%d plans, %d failed, store %.1f MB ", std::string(filled, '#').c_str(),
              std::string(kBarWidth - filled, ' ').c_str(), progress.done, progress.listed,
              static_cast<int>(progress.failed.size()), megabytes(storeBytes));
  std::fflush(stdout);
}

QCoro::Task<int> run(QStringList arguments) {
  QSize screen(1920, 1080);
  if (arguments.value(0) != QLatin1String("warm")) {
    std::fputs(kUsage, stderr);
    co_return 2;
  }
  arguments.removeFirst();
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--screen")); at >= 0) {
    // One to five digits without a leading zero on each side, so neither side can be 0 or overflow
    // an int: 1920x1080 passes, 0x1080 does not. A missing value reads as an empty string and
    // fails too.
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
    const QRegularExpressionMatch match = pattern.match(arguments.value(at + 1));
    if (!match.hasMatch()) {
      std::fputs(kUsage, stderr);
      co_return 2;
    }
    screen = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    arguments.remove(at, 2);
  }
  int paceMs = kDefaultPaceMs;
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--pace")); at >= 0) {
    bool isNumber = false;
    // 0 is accepted and means no pause is asked for; a negative, missing or non-numeric value is
    // refused.
    paceMs = arguments.value(at + 1).toInt(&isNumber);
    if (!isNumber || paceMs < 0) {
      std::fputs(kUsage, stderr);
      co_return 2;
    }
    arguments.remove(at, 2);
  }
  if (!arguments.isEmpty()) {
    std::fputs(kUsage, stderr);
    co_return 2;
  }
  if (!loadKioskEnv()) co_return 1;
  const std::shared_ptr<tovak::PlanStore> store = tovak::planStoreFromEnv();
  if (!store) {
    std::fprintf(stderr, "tovakctl plans warm: PLANS_AHEAD is not on in the .env: the kiosk keeps no plans\n");
    co_return 1;
  }

  tovak::PlanWalk::Options options;
  options.sales = tovak::TovakApp::httpOptions(tovak::Env::instance().get(QStringLiteral("BASE_URL")));
  options.renderer = tovak::planDrawingOptions(QCoreApplication::applicationDirPath() + "/data/bundle").renderer;
  // The screen size matters only here: it decides the pixel sizes the plans are drawn at, so it
  // should be that of the kiosk's own screen.
  options.boxes = tovak::PlanBoxes::pixelBoxes(screen);
  options.pace = std::chrono::milliseconds(paceMs);
  tovak::PlanWalk walk(options, store);
  // In a file or a pipe the carriage returns would pile up as one long line, so only the summary
  // is written there.
  const bool terminal = ::isatty(STDOUT_FILENO);
  QElapsedTimer clock;
  clock.start();
  const bool complete = co_await walk.run([&](const tovak::PlanWalk::Progress& progress) {
    if (terminal) showProgress(progress, store->bytes());
  });
  const tovak::PlanWalk::Progress& progress = walk.progress();
  if (terminal) std::printf("\n");
  std::printf("plans warm: %d plans, %d drawn, %d unchanged, %d failed; the store holds %.1f MB in %s (%.0f s)\n",
              progress.listed, progress.done - progress.unchanged, progress.unchanged,
              static_cast<int>(progress.failed.size()), megabytes(store->bytes()),
              store->folder().toUtf8().constData(), static_cast<double>(clock.elapsed()) / 1000);
  // Failures go to standard error, which keeps standard output to the progress and the summary.
  for (const QString& failure : progress.failed) std::fprintf(stderr, "failed: %s\n", failure.toUtf8().constData());
  // A walk that did not complete gives 1 even when no single plan failed.
  co_return complete && progress.failed.isEmpty() ? 0 : 1;
}

}  // namespace

Command plansCommand() {
  return {QStringLiteral("plans"), QStringLiteral("plans warm [--screen WxH] [--pace MS]"),
          QStringLiteral("draw every plan the sales server lists into the kiosk's store (PLANS_AHEAD)"), &run};
}

}  // namespace tovakctl
