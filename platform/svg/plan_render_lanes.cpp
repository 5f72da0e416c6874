/*
 * Runs each drawing in a child process driven from a worker thread. submit() queues a job, a
 * lane's run() takes it, and draw() makes sure of a renderer, sends a header and the document, and
 * reads a header and a payload back. The answer's header is checked before its payload is waited
 * for. Once a request is under way, an obstacle or a wrong answer goes through giveUp(), which
 * leaves the lane without a renderer so that its next job starts one. The mutex guards the queue
 * and is not held while drawing.
 */
#include "plan_render_lanes.h"

#include "plan_renderer_protocol.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#endif

namespace tovak {
namespace {

using namespace std::chrono_literals;
using plan_renderer::AnswerHeader;
using plan_renderer::AnswerStatus;

// How long a lane waits at a time, so that it sees a stop or the time limit soon.
constexpr int kSliceMs = 50;

DrawnPlan failure(QString error, bool cacheable = false) {
  DrawnPlan plan;
  plan.error = std::move(error);
  plan.cacheable = cacheable;
  return plan;
}

// The renderer takes only what nothing else wants of the processors.
void startWithLowPriority(QProcess& renderer) {
#ifdef Q_OS_WIN
  renderer.setCreateProcessArgumentsModifier(
      [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= IDLE_PRIORITY_CLASS; });
#else
  // This runs in the child between fork and exec, so it must keep to bare system calls: no
  // allocation, no locks, no Qt.
  renderer.setChildProcessModifier([] {
    ::setpriority(PRIO_PROCESS, 0, 19);
    const sched_param none{};
    ::sched_setscheduler(0, SCHED_IDLE, &none);
  });
#endif
}

// By process id, because abandonAll() may run on any thread while a QProcess belongs to the lane
// that made it.
void stopProcess(qint64 pid) {
#ifdef Q_OS_WIN
  if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid))) {
    TerminateProcess(process, 1);
    CloseHandle(process);
  }
#else
  ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

// Stops the renderer: the drawing is given up.
DrawnPlan giveUp(std::unique_ptr<QProcess>& renderer, QString why) {
  // Read before the kill: afterwards a renderer stopped here for its time limit would look like
  // one that died by itself.
  const bool lost = renderer->state() != QProcess::Running;
  renderer->kill();
  renderer->waitForFinished(1000);
  renderer.reset();
  DrawnPlan plan = failure(std::move(why));
  plan.givenUp = true;
  plan.rendererLost = lost;
  return plan;
}

// Why an answer cannot be taken; empty when it can.
QString wrongAnswer(const AnswerHeader& answer, QSize box) {
  if (!plan_renderer::hasMagic(answer.magic, plan_renderer::kAnswerMagic))
    return QStringLiteral("the plan renderer answered something it should not");
  if (answer.status != AnswerStatus::Drawn)
    return answer.payloadBytes > plan_renderer::kMaxFailureBytes
               ? QStringLiteral("the plan renderer answered a failure of %1 bytes").arg(answer.payloadBytes)
               : QString();
  // Bounding the sides by the box also bounds the payload still to be waited for, since the byte
  // count must then match them: a picture of 100 x 50 pixels has to announce 20000 bytes.
  if (qint64(answer.width) > box.width() || qint64(answer.height) > box.height())
    return QStringLiteral("the plan renderer answered a picture of %1 x %2 pixels for a box of %3 x %4")
        .arg(answer.width)
        .arg(answer.height)
        .arg(box.width())
        .arg(box.height());
  if (answer.payloadBytes != qint64(answer.width) * answer.height * 4)
    return QStringLiteral("the plan renderer answered something it should not");
  return {};
}

// One drawing asked of a renderer: the request written and the answer
// read, within the time limit counted from the request to the whole answer.
class RendererCall {
 public:
  // The limit runs from here, after readyRenderer() has returned, so the time to start a program
  // is not charged to the drawing.
  RendererCall(QProcess& renderer, std::chrono::milliseconds limit, const std::atomic<bool>& stopping)
      : renderer_(renderer), limit_(limit), stopping_(stopping) {
    clock_.start();
  }

  // Why the drawing cannot go on; empty while it can.
  QString obstacle() const {
    if (stopping_) return QStringLiteral("stopped");
    if (renderer_.state() != QProcess::Running) {
      if (renderer_.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("the plan renderer was stopped while drawing (out of its memory, or a fault)");
      return QStringLiteral("the plan renderer stopped while drawing (exit code %1)").arg(renderer_.exitCode());
    }
    if (clock_.elapsed() > limit_.count())
      return QStringLiteral("the plan was not drawn within %1 s and was given up")
          .arg(static_cast<double>(limit_.count()) / 1000);
    return {};
  }

  QString send(std::uint32_t width, std::uint32_t height, const QByteArray& document) {
    const plan_renderer::RequestHeader request =
        plan_renderer::makeRequest(width, height, static_cast<std::uint32_t>(document.size()));
    renderer_.write(reinterpret_cast<const char*>(&request), sizeof request);
    renderer_.write(document);
    // The lane's thread runs no event loop, so bytes move only inside the waiting calls; slices of
    // 50 ms let obstacle() be asked between them. With a limit of 5000 ms a stuck renderer is
    // noticed at about 5050 ms.
    while (renderer_.bytesToWrite() > 0) {
      if (QString why = obstacle(); !why.isEmpty()) return why;
      renderer_.waitForBytesWritten(kSliceMs);
    }
    return {};
  }

  // Waits until `bytes` can be read; empty when they can, else why not.
  QString waitFor(qint64 bytes) {
    // The bytes are counted before obstacle() is asked, so an answer that arrived whole is taken
    // even if its renderer has just ended.
    while (renderer_.bytesAvailable() < bytes) {
      if (QString why = obstacle(); !why.isEmpty()) return why;
      renderer_.waitForReadyRead(kSliceMs);
    }
    return {};
  }

 private:
  QProcess& renderer_;
  const std::chrono::milliseconds limit_;
  const std::atomic<bool>& stopping_;
  QElapsedTimer clock_;
};

// The plan an accepted answer carries, its payload waiting to be read.
DrawnPlan readPlan(QProcess& renderer, const AnswerHeader& answer) {
  DrawnPlan plan;
  plan.cacheable = true;
  if (answer.intrinsicWidth > 0 && answer.intrinsicHeight > 0)
    plan.intrinsicSize = QSizeF(answer.intrinsicWidth, answer.intrinsicHeight);
  if (answer.status != AnswerStatus::Drawn) {
    plan.error = QString::fromUtf8(renderer.read(answer.payloadBytes));
    return plan;
  }
  if (answer.width > 0 && answer.height > 0) {
    const qint64 pixelBytes = qint64(answer.width) * answer.height * 4;
    plan.picture = QImage(int(answer.width), int(answer.height), QImage::Format_ARGB32_Premultiplied);
    if (plan.picture.isNull()) {
      // The pixels must be consumed even without a picture to hold them, or the next answer's
      // header would be read from the middle of them. Lack of memory may pass, so this failure is
      // left uncacheable.
      renderer.skip(pixelBytes);
      return failure(QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(answer.width).arg(answer.height));
    }
    // Read in one go: at four bytes a pixel QImage's lines need no padding, so its buffer has
    // exactly pixelBytes bytes.
    renderer.read(reinterpret_cast<char*>(plan.picture.bits()), pixelBytes);
  }
  return plan;
}

}  // namespace

// The slots start at 0 and their number does not change, so lanes and abandonAll() can use them
// without the mutex.
PlanRenderLanes::PlanRenderLanes(PlanRendererSettings settings, std::function<void(std::uint64_t, DrawnPlan)> drawn)
    : settings_(std::move(settings)),
      drawn_(std::move(drawn)),
      drawing_(std::make_unique<std::atomic<qint64>[]>(static_cast<std::size_t>(std::max(1, settings_.lanes)))) {}

PlanRenderLanes::~PlanRenderLanes() {
  {
    // Set under the lock, or a lane that has just tested the condition but not yet gone to sleep
    // would miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (const std::unique_ptr<QThread>& thread : threads_) thread->wait();
}

void PlanRenderLanes::submit(std::uint64_t id, QByteArray document, QSize box) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Job{id, std::move(document), box});
    // A lane for every job waiting, up to the number of lanes.
    if (threads_.size() < static_cast<std::size_t>(settings_.lanes)) {
      threads_.emplace_back(QThread::create([this, lane = threads_.size()] { run(lane); }));
      threads_.back()->start();
    }
  }
  wake_.notify_one();
}

// The queue is searched under the lock run() takes jobs with, so a job is either withdrawn or
// drawn, not both.
bool PlanRenderLanes::withdraw(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  for (auto job = queue_.begin(); job != queue_.end(); ++job) {
    if (job->id != id) continue;
    queue_.erase(job);
    return true;
  }
  return false;
}

void PlanRenderLanes::abandonAll() {
  {
    std::lock_guard lock(mutex_);
    // Jobs dropped here are not reported through drawn_, unlike those being drawn.
    queue_.clear();
  }
  for (int lane = 0; lane < std::max(1, settings_.lanes); ++lane)
    if (const qint64 pid = drawing_[static_cast<std::size_t>(lane)].load(); pid > 0) stopProcess(pid);
}

void PlanRenderLanes::run(std::size_t lane) {
  std::unique_ptr<QProcess> renderer;
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    DrawnPlan plan = draw(renderer, job, drawing_[lane]);
    if (stopping_) break;
    drawn_(job.id, std::move(plan));
  }
  if (renderer) {
    // Its input ends, so it ends; one that is still drawing is stopped.
    renderer->closeWriteChannel();
    if (!renderer->waitForFinished(kSliceMs)) {
      renderer->kill();
      renderer->waitForFinished(1000);
    }
  }
}

// waitForFinished(0) makes QProcess look at the process without waiting; state() alone could still
// say Running, as no event loop updates it here.
QString PlanRenderLanes::readyRenderer(std::unique_ptr<QProcess>& renderer) {
  // One that died while idle is reaped and replaced now, before a drawing
  // is given to it.
  if (renderer && !renderer->waitForFinished(0) && renderer->state() == QProcess::Running) return {};
  renderer = std::make_unique<QProcess>();
  QStringList arguments;
  for (const QString& folder : settings_.fontFolders) arguments << QStringLiteral("--fonts") << folder;
  if (settings_.memoryLimitBytes > 0) arguments << QStringLiteral("--memory-limit") << QString::number(settings_.memoryLimitBytes);
  // Nothing here reads the renderer's error output, which QProcess would otherwise collect in
  // memory.
  renderer->setStandardErrorFile(QProcess::nullDevice());
  if (settings_.lowPriority) startWithLowPriority(*renderer);
  renderer->start(settings_.program, arguments);
  if (renderer->waitForStarted(5000)) return {};
  const QString reason = renderer->errorString();
  renderer.reset();
  return QStringLiteral("the plan renderer %1 cannot start: %2").arg(settings_.program, reason);
}

DrawnPlan PlanRenderLanes::draw(std::unique_ptr<QProcess>& renderer, const Job& job, std::atomic<qint64>& drawing) {
  // Refused before a renderer is touched. Cacheable, because the size is the document's own; the
  // failure to start a renderer, below, is not.
  if (job.document.size() > static_cast<qsizetype>(plan_renderer::kMaxDocumentBytes))
    return failure(QStringLiteral("the plan has %1 bytes, more than can be drawn").arg(job.document.size()), true);
  if (const QString why = readyRenderer(renderer); !why.isEmpty()) return failure(why);
  // Known while it draws, so that abandonAll() can stop it from another thread.
  drawing = renderer->processId();
  // Cleared on each way out, so that abandonAll() leaves alone a renderer that sits idle between
  // jobs.
  const auto done = qScopeGuard([&drawing] { drawing = 0; });

  RendererCall call(*renderer, settings_.timeLimit, stopping_);
  const auto width = static_cast<std::uint32_t>(job.box.width());
  const auto height = static_cast<std::uint32_t>(job.box.height());
  if (const QString why = call.send(width, height, job.document); !why.isEmpty()) return giveUp(renderer, why);
  if (const QString why = call.waitFor(sizeof(AnswerHeader)); !why.isEmpty()) return giveUp(renderer, why);
  AnswerHeader answer{};
  renderer->read(reinterpret_cast<char*>(&answer), sizeof answer);
  if (const QString wrong = wrongAnswer(answer, job.box); !wrong.isEmpty()) return giveUp(renderer, wrong);
  if (const QString why = call.waitFor(answer.payloadBytes); !why.isEmpty()) return giveUp(renderer, why);
  return readPlan(*renderer, answer);
}

}  // namespace tovak
