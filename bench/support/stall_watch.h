#pragma once

// The UI event loop's longest stall while a StallWatch lives: a timer asks
// for a turn every millisecond and the longest wait between two turns is
// kept.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tovak::bench {

class StallWatch {
 public:
  StallWatch() {
    clock_.start();
    timer_.setInterval(1);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longestNs_ = std::max(longestNs_, now - lastNs_);
      lastNs_ = now;
    });
    timer_.start();
  }

  double longestMs() const { return longestNs_ / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 longestNs_ = 0;
};

}  // namespace tovak::bench
