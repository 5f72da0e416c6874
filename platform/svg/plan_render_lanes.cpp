#include "plan_render_lanes.h"

#include "plan_renderer_protocol.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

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

}  // namespace

PlanRenderLanes::PlanRenderLanes(PlanRendererSettings settings, std::function<void(std::uint64_t, DrawnPlan)> drawn)
    : settings_(std::move(settings)), drawn_(std::move(drawn)) {}

PlanRenderLanes::~PlanRenderLanes() {
  {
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
      threads_.emplace_back(QThread::create([this] { run(); }));
      threads_.back()->start();
    }
  }
  wake_.notify_one();
}

bool PlanRenderLanes::withdraw(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  for (auto job = queue_.begin(); job != queue_.end(); ++job) {
    if (job->id != id) continue;
    queue_.erase(job);
    return true;
  }
  return false;
}

void PlanRenderLanes::run() {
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
    DrawnPlan plan = draw(renderer, job);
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

DrawnPlan PlanRenderLanes::draw(std::unique_ptr<QProcess>& renderer, const Job& job) {
  if (job.document.size() > static_cast<qsizetype>(plan_renderer::kMaxDocumentBytes))
    return failure(QStringLiteral("the plan has %1 bytes, more than can be drawn").arg(job.document.size()), true);
  if (!renderer || renderer->state() != QProcess::Running) {
    renderer = std::make_unique<QProcess>();
    QStringList arguments;
    for (const QString& folder : settings_.fontFolders) arguments << QStringLiteral("--fonts") << folder;
    renderer->setStandardErrorFile(QProcess::nullDevice());
    renderer->start(settings_.program, arguments);
    if (!renderer->waitForStarted(5000)) {
      const QString reason = renderer->errorString();
      renderer.reset();
      return failure(QStringLiteral("the plan renderer %1 cannot start: %2").arg(settings_.program, reason));
    }
  }

  // The time limit counts from the request to the whole answer.
  QElapsedTimer clock;
  clock.start();
  const auto giveUp = [&](const QString& why) {
    renderer->kill();
    renderer->waitForFinished(1000);
    renderer.reset();
    return failure(why);
  };
  // Why the drawing cannot go on; an empty text while it can.
  const auto obstacle = [&]() -> QString {
    if (stopping_) return QStringLiteral("stopped");
    if (renderer->state() != QProcess::Running)
      return QStringLiteral("the plan renderer stopped while drawing (exit code %1)").arg(renderer->exitCode());
    if (clock.elapsed() > settings_.timeLimit.count())
      return QStringLiteral("the plan was not drawn within %1 s and was given up")
          .arg(static_cast<double>(settings_.timeLimit.count()) / 1000);
    return {};
  };
  // Waits until `bytes` can be read; an empty text when they can, else why not.
  const auto waitFor = [&](qint64 bytes) -> QString {
    while (renderer->bytesAvailable() < bytes) {
      if (QString why = obstacle(); !why.isEmpty()) return why;
      renderer->waitForReadyRead(kSliceMs);
    }
    return {};
  };

  const plan_renderer::RequestHeader request = plan_renderer::makeRequest(
      static_cast<std::uint32_t>(job.box.width()), static_cast<std::uint32_t>(job.box.height()),
      static_cast<std::uint32_t>(job.document.size()));
  renderer->write(reinterpret_cast<const char*>(&request), sizeof request);
  renderer->write(job.document);
  while (renderer->bytesToWrite() > 0) {
    if (QString why = obstacle(); !why.isEmpty()) return giveUp(why);
    renderer->waitForBytesWritten(kSliceMs);
  }

  if (const QString why = waitFor(sizeof(AnswerHeader)); !why.isEmpty()) return giveUp(why);
  AnswerHeader answer{};
  renderer->read(reinterpret_cast<char*>(&answer), sizeof answer);
  const qint64 pixelBytes = qint64(answer.width) * answer.height * 4;
  const bool drawn = answer.status == AnswerStatus::Drawn;
  if (!plan_renderer::hasMagic(answer.magic, plan_renderer::kAnswerMagic) ||
      (drawn && answer.payloadBytes != pixelBytes))
    return giveUp(QStringLiteral("the plan renderer answered something it should not"));
  if (const QString why = waitFor(answer.payloadBytes); !why.isEmpty()) return giveUp(why);

  DrawnPlan plan;
  plan.cacheable = true;
  if (answer.intrinsicWidth > 0 && answer.intrinsicHeight > 0)
    plan.intrinsicSize = QSizeF(answer.intrinsicWidth, answer.intrinsicHeight);
  if (!drawn) {
    plan.error = QString::fromUtf8(renderer->read(answer.payloadBytes));
    return plan;
  }
  if (answer.width > 0 && answer.height > 0) {
    plan.picture = QImage(int(answer.width), int(answer.height), QImage::Format_ARGB32_Premultiplied);
    if (plan.picture.isNull()) {
      renderer->skip(pixelBytes);
      return failure(QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(answer.width).arg(answer.height));
    }
    renderer->read(reinterpret_cast<char*>(plan.picture.bits()), pixelBytes);
  }
  return plan;
}

}  // namespace tovak
