/*
 * Walks the sales server's list of apartments and keeps a store of their drawn plans up to date,
 * handing store work to pool threads and drawing to a single render lane. run() alternates between
 * readPage(), which fills waiting_, and walkPlan(), which works on its front entry; both begin
 * with the pause of paced(). draw() ties a lane's answer to a promise in drawing_ by job number.
 * stop() sets stopping_ and ends the request, drawing or pause being awaited, while nextPage_,
 * waiting_ and walked_ keep the place for the next run.
 */
#include "services/plans_ahead/plan_walk.h"

#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "svg/plan_drawing.h"
#include "widgets/picture_kind.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QTimer>

#include <QCoro/QCoroFuture>

namespace tovak {
namespace {

// Whether `next` may be followed: the same scheme, host and port as the server's own.
bool onTheServer(const QUrl& next, const QUrl& server) {
  // A port left out counts as the scheme's default, so an https address without one matches the
  // same host with 443. A relative or empty `next` lacks the server's scheme and is refused, which
  // ends the list.
  return next.isValid() && next.scheme() == server.scheme() && next.host() == server.host() &&
         next.port(next.scheme() == QLatin1String("https") ? 443 : 80) ==
             server.port(server.scheme() == QLatin1String("https") ? 443 : 80);
}

}  // namespace

PlanWalk::PlanWalk(Options options, std::shared_ptr<PlanStore> store)
    : options_(std::move(options)),
      store_(std::move(store)),
      sales_(std::make_unique<HttpClient>(options_.sales)),
      flats_(std::make_unique<DataApiFlatsSource>(*sales_)),
      plans_(std::make_unique<ConverterSvgToPng>()) {
  PlanRendererSettings renderer = options_.renderer;
  // Whatever lane count the caller set is overridden: run() awaits one drawing before asking for
  // the next.
  renderer.lanes = 1;
  lanes_ = std::make_unique<PlanRenderLanes>(renderer, [this](std::uint64_t job, DrawnPlan plan) {
    // From the lane's thread to the UI thread's loop.
    QMetaObject::invokeMethod(
        &loop_,
        [this, job, plan = std::move(plan)] {
          const auto found = drawing_.find(job);
          // stop() has already answered and dropped this job, so finishing its promise again must
          // be avoided.
          if (found == drawing_.end()) return;
          found->second->addResult(plan);
          found->second->finish();
          drawing_.erase(found);
        },
        Qt::QueuedConnection);
  });
}

PlanWalk::~PlanWalk() {
  // A pass under way ends here, while all it uses still stands; then its
  // lanes go: no result comes back to a walk that is gone.
  stop();
  lanes_.reset();
}

void PlanWalk::stop() {
  if (!running_) return;
  // Set before anything is ended, so that a coroutine woken by the steps below finds the flag and
  // leaves.
  stopping_ = true;
  sales_->abortAll();
  plans_->abortAll();
  lanes_->abandonAll();
  // The drawings asked for end now, as stopped; what the lane still answers is dropped.
  for (auto& [job, promise] : drawing_) {
    DrawnPlan stopped;
    stopped.error = QStringLiteral("stopped");
    promise->addResult(stopped);
    promise->finish();
  }
  drawing_.clear();
  // The pause may have run out by itself already, and a promise is finished only once.
  if (pause_ && !pause_->future().isFinished()) pause_->finish();
}

QFuture<DrawnPlan> PlanWalk::draw(const QByteArray& document, QSize box) {
  auto promise = std::make_shared<QPromise<DrawnPlan>>();
  promise->start();
  QFuture<DrawnPlan> future = promise->future();
  // Numbers go on across runs and are not reused, so a late answer to an abandoned job cannot be
  // taken for a newer drawing.
  const std::uint64_t job = ++lastJob_;
  drawing_.emplace(job, std::move(promise));
  lanes_->submit(job, document, box);
  return future;
}

QFuture<void> PlanWalk::paced() {
  auto pause = std::make_shared<QPromise<void>>();
  pause->start();
  QFuture<void> ended = pause->future();
  pause_ = pause;
  // The timer holds its own pause, not pause_: one that stop() cut short stays alive until its
  // timer fires, finds itself finished and does not touch the pause of a later run.
  QTimer::singleShot(options_.pace, &loop_, [pause] {
    if (!pause->future().isFinished()) pause->finish();
  });
  return ended;
}

QCoro::Task<bool> PlanWalk::run(std::function<void(const Progress&)> progressed) {
  running_ = true;
  stopping_ = false;
  // A new pass starts with nothing walked.
  if (nextPage_.isEmpty() && !listEnded_ && waiting_.empty() && walked_.empty()) progress_ = {};
  bool listRead = true;
  while (!stopping_ && listRead) {
    if (waiting_.empty()) {
      if (listEnded_) break;
      // False here means the page could not be read or the run was stopped; the loop then ends
      // with listEnded_ still unset, so the pass counts as incomplete and nextPage_ is asked for
      // again.
      listRead = co_await readPage();
      continue;
    }
    const QString address = waiting_.front();
    co_await walkPlan(address);
    // A plan the stop cut short is walked first at the next run.
    if (stopping_) break;
    // A plan that failed leaves the queue as well, so it is tried again in the next pass and not
    // in this one.
    waiting_.pop_front();
    if (progressed) progressed(progress_);
  }
  running_ = false;
  const bool complete = !stopping_ && listEnded_ && waiting_.empty();
  if (complete) {
    // The next run begins the next pass.
    nextPage_.clear();
    listEnded_ = false;
    walked_.clear();
    QFuture<qint64> size = QtConcurrent::run([store = store_] { return store->bytes(); });
    co_await size;
    progress_.storeBytes = size.result();
  }
  co_return complete;
}

QCoro::Task<bool> PlanWalk::readPage() {
  QFuture<void> pause = paced();
  co_await pause;
  if (stopping_) co_return false;
  Newflatinfo page;
  try {
    page = co_await flats_->getAllSectionsPage(nextPage_);
  } catch (const std::exception& error) {
    // Read again at the next run, from the same page.
    if (!stopping_) progress_.failed << QStringLiteral("the list of apartments: %1").arg(QString::fromUtf8(error.what()));
    co_return false;
  }
  if (page.results)
    for (const FlatNewInfo& flat : *page.results) {
      // Several apartments can share a plan: the insert succeeds only for the first, so the
      // address is queued and counted once. Other kinds of picture are passed over before they
      // reach walked_.
      if (PictureKind::of(flat.big_layout) != PictureKind::Svg || !walked_.insert(flat.big_layout).second) continue;
      waiting_.push_back(flat.big_layout);
      ++progress_.listed;
    }
  const QUrl next(page.next);
  // The last page is told by the text "null"; a `next` that leads off the server ends the list in
  // the same way.
  if (page.next != QLatin1String("null") && onTheServer(next, options_.sales.baseUrl))
    nextPage_ = page.next;
  else
    listEnded_ = true;
  co_return true;
}

QCoro::Task<void> PlanWalk::walkPlan(QString address) {
  const auto fail = [this, &address](const QString& why) { progress_.failed << address + QStringLiteral(": ") + why; };
  QFuture<void> pause = paced();
  co_await pause;
  if (stopping_) co_return;
  QString svg;
  bool gone = false;
  try {
    svg = co_await plans_->getStringSvgImage(address);
  } catch (const HttpError& error) {
    if (stopping_) co_return;
    fail(error.toString());
    // Only noted here, because C++ allows no co_await inside a catch handler; the removal follows
    // below. Any other status leaves the stored pictures as they are.
    gone = error.statusCode() == 404 || error.statusCode() == 410;
    if (!gone) co_return;
  } catch (const std::exception& error) {
    if (!stopping_) fail(QString::fromUtf8(error.what()));
    co_return;
  }
  if (gone) {
    // The server has it no more: nothing of it is kept.
    QFuture<void> removed = QtConcurrent::run([store = store_, address] { store->remove(address); });
    co_await removed;
    co_return;
  }
  if (stopping_) co_return;
  if (svg.isEmpty()) {
    fail(QStringLiteral("no document"));
    co_return;
  }
  const QByteArray document = svg.toUtf8();
  const QByteArray digest = PlanDrawing::digestOf(document);
  bool drawn = false;
  for (const QSize box : options_.boxes) {
    // Each box is compared by itself. With two boxes, one of them stored under this digest, only
    // the other is drawn. This also lets a plan that was stopped halfway skip the boxes it had
    // already stored.
    QFuture<bool> stored =
        QtConcurrent::run([store = store_, address, box, digest] { return store->digestFor(address, box) == digest; });
    co_await stored;
    if (stored.result()) continue;
    QFuture<DrawnPlan> drawing = draw(document, box);
    co_await drawing;
    // Checked before the result is read, so that the "stopped" answer from stop() is not listed as
    // a failure.
    if (stopping_) co_return;
    const DrawnPlan plan = drawing.result();
    if (plan.picture.isNull()) {
      fail(plan.error.isEmpty() ? QStringLiteral("no picture") : plan.error);
      co_return;
    }
    QFuture<void> kept = QtConcurrent::run([store = store_, address, key = PlanKey{digest, box}, plan] {
      store->put(address, key, plan);
    });
    co_await kept;
    drawn = true;
  }
  // Reached only when no box failed, and a plan drawn in even one box does not count as unchanged.
  ++progress_.done;
  if (!drawn) ++progress_.unchanged;
}

}  // namespace tovak
