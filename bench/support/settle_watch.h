#pragma once

// When what a window shows has settled after a touch: the frames it shows,
// each stamped as it is swapped, and the UI thread's turns, stamped by a
// heartbeat that asks for one every millisecond. A screen has settled at its
// last frame once nothing on it is still loading or being drawn (pictures
// decoding, plans drawing, a spinner turning) and no further frame has come
// for a quiet spell: a change that keeps drawing does not settle.

#include "kiosk_session.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace tovak::bench {

class SettleWatch {
 public:
  static constexpr std::chrono::milliseconds kQuiet{300};

  explicit SettleWatch(QQuickWindow& window);

  // The last frame, when `ready` holds and no frame has come for kQuiet (or
  // `since` itself when no frame came after it); nothing after `timeout`.
  std::optional<Clock::time_point> settled(Clock::time_point since, const std::function<bool()>& ready,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // The first frame swapped after `shown` is first seen to hold.
  std::optional<Clock::time_point> firstFrameShowing(const std::function<bool()>& shown,
                                                     std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // The frames swapped from `from` to `to`, for a person looking into a change.
  std::vector<Clock::time_point> frames(Clock::time_point from, Clock::time_point to) const;

  // The longest wait between two turns of the UI thread that ended from `from` to `to`.
  double longestStallMs(Clock::time_point from, Clock::time_point to) const;

  // Whether nothing under `item` that is shown still loads: pictures
  // decoded, plans drawn, no spinner turning.
  static bool nothingLoading(QQuickItem* item);

 private:
  struct Beat {
    Clock::time_point at;
    double gapMs;
  };

  std::atomic<Clock::rep> lastFrame_{0};
  mutable std::mutex framesMutex_;
  std::vector<Clock::time_point> frames_;
  QTimer heartbeat_;
  Clock::time_point lastBeat_;
  std::vector<Beat> beats_;  // only the gaps longer than a few milliseconds
};

}  // namespace tovak::bench
