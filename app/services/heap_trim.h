#pragma once

// Gives the heap's free pages back to the system a moment after pages leave
// the screen. glibc keeps what a closed page freed (its objects, pictures,
// video frames) for reuse; a kiosk left running for weeks would otherwise
// hold the peak of its busiest visit.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace tovak {

class Router;

class HeapTrim : public QObject {
  Q_OBJECT

 public:
  // Long enough for a closed page's deferred deletions and the video
  // player's shutdown to have run.
  static constexpr std::chrono::milliseconds kSettle{1000};

  // `trim` runs on a worker thread, once per burst of removals; by default
  // it gives the heap's free pages back to the system.
  explicit HeapTrim(Router& router, std::function<void()> trim = {}, QObject* parent = nullptr);

 private:
  QTimer settle_;
  std::function<void()> trim_;
};

}  // namespace tovak
