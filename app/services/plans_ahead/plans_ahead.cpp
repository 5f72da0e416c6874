/*
 * Runs a PlanWalk while the window stands idle and stops it at the first touch. IdleStretch drives
 * it: `began` leads to onIdle(), which starts or resumes walk_ through the detached coroutine
 * pass(), and `touched` stops it. Only a pass that reached the end of the list sets lastPass_,
 * from which the wait before the next one is measured.
 */
#include "services/plans_ahead/plans_ahead.h"

#include "async/detached.h"
#include "log/log.h"
#include "widgets/plan_boxes.h"

#include <QQuickWindow>

namespace tovak {
namespace {

// The coroutine holds its own share of the walk, which therefore outlives a replacement of walk_.
// `ended` is not called for a stopped or failed pass, so that one goes on at the next idle stretch
// without the long wait.
QCoro::Task<void> pass(std::shared_ptr<PlanWalk> walk,
                       std::function<void(const PlanWalk::Progress&)> ended) {
  const bool complete = co_await walk->run();
  if (complete) ended(walk->progress());
}

// The kiosk draws ahead only with what nothing else wants of the processors.
PlanWalk::Options atPriority(PlanWalk::Options options, PlansAhead::Priority priority) {
  options.renderer.lowPriority = priority == PlansAhead::Priority::lowest;
  return options;
}

}  // namespace

PlansAhead::PlansAhead(QQuickWindow& window, PlanWalk::Options options, std::shared_ptr<PlanStore> store,
                       std::chrono::milliseconds idle, Priority priority, QObject* parent)
    : QObject(parent),
      window_(window),
      options_(atPriority(std::move(options), priority)),
      store_(std::move(store)),
      idle_(idle) {
  connect(&idle_, &IdleStretch::began, this, &PlansAhead::onIdle);
  connect(&idle_, &IdleStretch::touched, this, [this] {
    // Before the touch reaches its target: it is served as if nothing ran.
    if (walk_ && walk_->running()) walk_->stop();
  });
}

PlansAhead::~PlansAhead() {
  if (walk_) walk_->stop();
}

void PlansAhead::onIdle() {
  if (walk_ && walk_->running()) return;
  const auto now = std::chrono::steady_clock::now();
  if (lastPass_ && now - *lastPass_ < kBetweenPasses) {
    // If the last pass ended two hours ago, with six between passes, idleness is asked to begin
    // again after the remaining four.
    idle_.beginAgainAfter(std::chrono::duration_cast<std::chrono::milliseconds>(*lastPass_ + kBetweenPasses - now));
    return;
  }
  // The boxes of the screen the kiosk shows now; a new screen starts a new walk.
  const QList<QSize> boxes = PlanBoxes::pixelBoxes(window_.size(), window_.devicePixelRatio());
  // The boxes are fixed within a walk, so a changed size needs a new one, which reads the list
  // from the start. It shares the store, where plans already drawn in its boxes are found by
  // digest.
  if (!walk_ || walk_->boxes() != boxes) {
    PlanWalk::Options options = options_;
    options.boxes = boxes;
    walk_ = std::make_shared<PlanWalk>(std::move(options), store_);
  }
  runDetached(pass(walk_,
                   [this](const PlanWalk::Progress& progress) {
                     lastPass_ = std::chrono::steady_clock::now();
                     qCInfo(lcApp).noquote() << QStringLiteral(
                                                    "plans drawn ahead: %1 plans, %2 drawn, %3 unchanged, %4 failed; "
                                                    "the store holds %5 MB")
                                                    .arg(progress.listed)
                                                    .arg(progress.done - progress.unchanged)
                                                    .arg(progress.unchanged)
                                                    .arg(progress.failed.size())
                                                    .arg(static_cast<double>(progress.storeBytes) / (1 << 20), 0, 'f', 1);
                   }),
              QStringLiteral("plans ahead"), walk_);
}

}  // namespace tovak
