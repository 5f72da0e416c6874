/*
 * A single-shot timer, restarted by each visitor input that an application-wide event filter sees,
 * raises `began` when it runs out.
 */
#include "services/idle_stretch.h"

#include "services/visitor_input.h"

#include <QCoreApplication>

namespace tovak {

IdleStretch::IdleStretch(std::chrono::milliseconds idle, QObject* parent) : QObject(parent), stretch_(idle) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    idle_ = true;
    Q_EMIT began();
  });
  timer_.start(stretch_);
  QCoreApplication::instance()->installEventFilter(this);
}

IdleStretch::~IdleStretch() { QCoreApplication::instance()->removeEventFilter(this); }

bool IdleStretch::eventFilter(QObject* watched, QEvent* event) {
  if (isVisitorInput(*event)) {
    idle_ = false;
    timer_.start(stretch_);
    Q_EMIT touched();
  }
  return QObject::eventFilter(watched, event);
}

// Shares the one timer with the stretch, so an input during the wait replaces it with the full
// stretch.
void IdleStretch::beginAgainAfter(std::chrono::milliseconds wait) { timer_.start(wait); }

}  // namespace tovak
