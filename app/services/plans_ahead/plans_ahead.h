#pragma once

// PLANS_AHEAD: while the kiosk stands idle (a minute without a touch, mouse
// or key, and on through the attract loop) it draws ahead the plans a
// visitor may open (PlanWalk, its renderer at the lowest priority), at most
// one whole pass every kBetweenPasses.
// The first touch stops the walk at once and is served as if nothing ran;
// the walk goes on from where it stood at the next idle stretch.

#include "services/idle_stretch.h"
#include "services/plans_ahead/plan_walk.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class QQuickWindow;

namespace tovak {

class PlansAhead : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kIdle{60};
  // Plans change rarely: a pass a few times a day finds every change, and
  // costs the sales server some hundreds of requests each time.
  static constexpr std::chrono::hours kBetweenPasses{6};

  // How the walk's renderer shares the processors: the kiosk's takes only
  // what nothing else wants (and makes no progress on a machine kept busy);
  // `normal` is for a test of the walk's own rules on a loaded machine.
  enum class Priority { lowest, normal };

  // The walk's boxes follow `window`'s size at each idle stretch.
  PlansAhead(QQuickWindow& window, PlanWalk::Options options, std::shared_ptr<PlanStore> store,
             std::chrono::milliseconds idle = kIdle, Priority priority = Priority::lowest, QObject* parent = nullptr);
  ~PlansAhead() override;

  // The walk of the screen shown now; none before the first idle stretch.
  const PlanWalk* walk() const { return walk_.get(); }

 private:
  void onIdle();

  QQuickWindow& window_;
  const PlanWalk::Options options_;
  std::shared_ptr<PlanStore> store_;
  std::shared_ptr<PlanWalk> walk_;
  IdleStretch idle_;
  // When the last whole pass ended; none yet.
  std::optional<std::chrono::steady_clock::time_point> lastPass_;
};

}  // namespace tovak
