#pragma once

// Worker threads that draw plans, each through a renderer program of its
// own (tovak-plan-renderer), capped in memory. A drawing that passes the time
// limit, a renderer that stops (out of its memory, say) or answers what it
// should not, costs only that renderer: it is stopped and the next drawing
// starts a new one; one that died while idle is noticed before the next
// drawing. Jobs wait in one queue, first come first drawn.

#include "drawn_plan.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QProcess;
class QThread;

namespace tovak {

struct PlanRendererSettings {
  QString program;          // the renderer program
  QStringList fontFolders;  // fonts offered to plan text
  int lanes = 2;
  std::chrono::milliseconds timeLimit{5000};
  qint64 memoryLimitBytes = 0;  // each renderer's cap on its own memory; 0: none
  // Renderers that take only what nothing else wants of the processors
  // (drawing ahead, while the kiosk waits).
  bool lowPriority = false;
};

class PlanRenderLanes {
 public:
  // `drawn` is called on a lane's thread with the job's id and its result.
  PlanRenderLanes(PlanRendererSettings settings, std::function<void(std::uint64_t, DrawnPlan)> drawn);
  // Stops every lane (a drawing under way is abandoned) and waits for them.
  ~PlanRenderLanes();
  PlanRenderLanes(const PlanRenderLanes&) = delete;
  PlanRenderLanes& operator=(const PlanRenderLanes&) = delete;

  void submit(std::uint64_t id, QByteArray document, QSize box);
  // Takes a job back if no lane has started it; false when one has.
  bool withdraw(std::uint64_t id);
  // Drops every job waiting and kills the renderers drawing now, at once,
  // from any thread: their jobs end as failures. The next job starts a new
  // renderer.
  void abandonAll();

 private:
  struct Job {
    std::uint64_t id = 0;
    QByteArray document;
    QSize box;
  };
  void run(std::size_t lane);
  DrawnPlan draw(std::unique_ptr<QProcess>& renderer, const Job& job, std::atomic<qint64>& drawing);
  // A renderer running and ready for a request, started where there is none;
  // why not, empty when it is.
  QString readyRenderer(std::unique_ptr<QProcess>& renderer);

  const PlanRendererSettings settings_;
  const std::function<void(std::uint64_t, DrawnPlan)> drawn_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::atomic<bool> stopping_ = false;
  // Qt threads, which QProcess needs for its pipes; started with the first jobs.
  std::vector<std::unique_ptr<QThread>> threads_;
  // Each lane's renderer drawing now, by process id; 0: none.
  std::unique_ptr<std::atomic<qint64>[]> drawing_;
};

}  // namespace tovak
