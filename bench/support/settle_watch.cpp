/*
 * Times a window's frames and the UI thread's turns, then answers questions about them. Frames are
 * stamped on the thread that swaps them, so the newest is kept in an atomic and the full list
 * behind a mutex. The heartbeat's records have no lock, so longestStallMs() belongs on the thread
 * that runs the timer. The two waiting methods poll their condition through waitUntil and return
 * nothing if it does not hold in time.
 */
#include "settle_watch.h"

#include "support/event_loop.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace tovak::bench {
namespace {

// Gaps of the heartbeat shorter than this are the timer's own rhythm.
constexpr double kKeptGapMs = 3;

}  // namespace

SettleWatch::SettleWatch(QQuickWindow& window) {
  // Stamped on whichever thread swaps, the moment the frame is out.
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [this] {
        const Clock::time_point now = Clock::now();
        lastFrame_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
        const std::lock_guard lock(framesMutex_);
        frames_.push_back(now);
      },
      Qt::DirectConnection);
  heartbeat_.setTimerType(Qt::PreciseTimer);
  heartbeat_.setInterval(1);
  // Set before the timer starts, or the first gap would be measured from the clock's epoch and
  // look like a huge stall.
  lastBeat_ = Clock::now();
  QObject::connect(&heartbeat_, &QTimer::timeout, [this] {
    const Clock::time_point now = Clock::now();
    const double gap = std::chrono::duration<double, std::milli>(now - lastBeat_).count();
    // Dropping the ordinary beats keeps the list from growing by up to a thousand entries a
    // second.
    if (gap > kKeptGapMs) beats_.push_back({now, gap});
    lastBeat_ = now;
  });
  heartbeat_.start();
}

std::optional<Clock::time_point> SettleWatch::settled(Clock::time_point since, const std::function<bool()>& ready,
                                                      std::chrono::milliseconds timeout) {
  std::optional<Clock::time_point> result;
  test::waitUntil(
      [&] {
        if (!ready()) return false;
        const Clock::time_point last{Clock::duration(lastFrame_.load(std::memory_order_relaxed))};
        // A frame older than the touch does not count. With `since` at 1000 ms and the last frame
        // at 1250, this holds from 1550 and gives 1250; with the last frame at 900 it holds from
        // 1300 and gives 1000.
        const Clock::time_point shownAt = std::max(last, since);
        if (Clock::now() - shownAt < kQuiet) return false;
        result = shownAt;
        return true;
      },
      timeout);
  return result;
}

std::optional<Clock::time_point> SettleWatch::firstFrameShowing(const std::function<bool()>& shown,
                                                                std::chrono::milliseconds timeout) {
  std::optional<Clock::time_point> seen;
  std::optional<Clock::time_point> result;
  test::waitUntil(
      [&] {
        // Once seen, `shown` is not asked again; what remains is to wait for a frame swapped no
        // earlier than that moment, as an older one may lack the change.
        if (!seen) {
          if (!shown()) return false;
          seen = Clock::now();
        }
        const Clock::time_point last{Clock::duration(lastFrame_.load(std::memory_order_relaxed))};
        if (last < *seen) return false;
        result = last;
        return true;
      },
      timeout);
  return result;
}

std::vector<Clock::time_point> SettleWatch::frames(Clock::time_point from, Clock::time_point to) const {
  const std::lock_guard lock(framesMutex_);
  std::vector<Clock::time_point> found;
  for (const Clock::time_point frame : frames_)
    if (frame > from && frame <= to) found.push_back(frame);
  return found;
}

double SettleWatch::longestStallMs(Clock::time_point from, Clock::time_point to) const {
  double longest = 0;
  // A beat is stamped when its gap ends, so the extra kQuiet takes in a stall still running at
  // `to`. Gaps of kKeptGapMs or less were not kept, so a smooth stretch gives 0.
  for (const Beat& beat : beats_)
    if (beat.at > from && beat.at <= to + kQuiet) longest = std::max(longest, beat.gapMs);
  return longest;
}

bool SettleWatch::nothingLoading(QQuickItem* item) {
  // A null or hidden item counts as done, and its children are not looked at.
  if (!item || !item->isVisible()) return true;
  // A picture with an empty "svg" has nothing to draw, so it does not hold up the answer.
  if (item->inherits("tovak::SvgPicture") && !item->property("svg").toString().isEmpty() &&
      !item->property("loaded").toBool())
    return false;
  if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)  // Image.Loading
    return false;
  if (item->inherits("QQuickBusyIndicator") && item->property("running").toBool()) return false;
  for (QQuickItem* child : item->childItems())
    if (!nothingLoading(child)) return false;
  return true;
}

}  // namespace tovak::bench
