/*
 * Turns what the visitor is looking at into a queue of addresses and works it off in the
 * background into the answer store. The methods for each screen build addresses and hand them to
 * wish, which replaces the purpose's earlier ones; pump starts requests within the limits on
 * number and pace; fetch stores what comes back and calls pump again. The visitor's own requests
 * and touches cut into this by emptying parts of the queue and aborting requests. The idle watcher
 * switches the refresh timer, which feeds old kept answers into the same queue.
 */
#include "services/answers_ahead/answers_ahead.h"

#include "async/detached.h"
#include "src/data/datasources/data_api_flats_source.h"
#include "src/data/datasources/house_api_data_source.h"

#include <algorithm>
#include <utility>

namespace tovak {
namespace {

HttpOptions aheadOptions(HttpOptions options) {
  options.priority = QNetworkRequest::LowPriority;
  return options;
}

QString keyOf(const QUrl& address) { return address.toString(QUrl::FullyEncoded); }

}  // namespace

// The client and the idle watcher read options_, not the parameter, which has been moved from by
// then. This relies on options_ being declared before them.
AnswersAhead::AnswersAhead(Options options, std::shared_ptr<AnswerStore> store, std::shared_ptr<KeptAnswers> kept,
                           QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      store_(std::move(store)),
      kept_(std::move(kept)),
      client_(std::make_unique<HttpClient>(aheadOptions(options_.sales))),
      idle_(options_.idle) {
  pace_.setSingleShot(true);
  connect(&pace_, &QTimer::timeout, this, &AnswersAhead::pump);
  refresh_.setInterval(options_.refreshPace);
  connect(&refresh_, &QTimer::timeout, this, &AnswersAhead::refreshKept);
  connect(&idle_, &IdleStretch::began, this, [this] {
    quiet_ = true;
    // Cleared at the start of each quiet spell, so an answer asked again in the last one can have
    // its turn in this one.
    refreshed_.clear();
    refresh_.start();
  });
  connect(&idle_, &IdleStretch::touched, this, [this] {
    if (!std::exchange(quiet_, false)) return;
    // The first touch after a quiet spell: the refresh ends before the
    // touch is served, and the visitor's connection, likely closed by the
    // server meanwhile, is opened again.
    refresh_.stop();
    dropPurpose(Purpose::refresh, {});
    kept_->client().warmUp();
  });
  kept_->setAsking([this](const QUrl& address) { visitorAsks(address); });
}

AnswersAhead::~AnswersAhead() {
  // The callback captures this, so it is withdrawn first. The token has to go before abortAll, or
  // an aborted fetch would carry on into underWay_ and pump.
  kept_->setAsking({});
  alive_.reset();
  // Each request under way ends at once; its fetch sees the token gone.
  client_->abortAll();
}

void AnswersAhead::sectionShown(Sections section, const std::vector<Floorinfo>& floors) {
  std::vector<QUrl> addresses;
  for (const Floorinfo& floor : floors) {
    const ServerRequest request = HouseApiDataSource::floorApartmentsRequest(floor.id, section);
    addresses.push_back(client_->resolve(request.path, request.query));
  }
  wish(Purpose::floors, addresses);
}

// Does not go through wish, which would drop the section's other floors: this floor only moves to
// the front. If its request is already under way, pump discards the new entry when it gets there.
void AnswersAhead::floorChosen(Sections section, const QString& idFloor) {
  const ServerRequest request = HouseApiDataSource::floorApartmentsRequest(idFloor, section);
  const QUrl address = client_->resolve(request.path, request.query);
  const auto queued =
      std::find_if(queue_.begin(), queue_.end(), [&](const Wish& wish) { return wish.address == address; });
  if (queued != queue_.end()) queue_.erase(queued);
  queue_.push_front(Wish{address, Purpose::floors});
  pump();
}

void AnswersAhead::floorShown(const InfoApartment& floor) {
  std::vector<QUrl> addresses;
  for (const FlatSetPtr& flat : floor.flat_set) {
    const ServerRequest request = DataApiFlatsSource::flatRequest(QString::number(flat->id));
    addresses.push_back(client_->resolve(request.path, request.query));
  }
  wish(Purpose::cards, addresses);
}

void AnswersAhead::listShown(const std::vector<FlatNewInfo>& flats) {
  std::vector<QUrl> addresses;
  for (std::size_t at = 0; at < flats.size() && at < kListCards; ++at) {
    const ServerRequest request = DataApiFlatsSource::flatRequest(QString::number(flats[at].id));
    addresses.push_back(client_->resolve(request.path, request.query));
  }
  wish(Purpose::cards, addresses);
}

void AnswersAhead::menuOpened() {
  const ServerRequest request = DataApiFlatsSource::allSectionsRequest();
  wish(Purpose::list, {client_->resolve(request.path, request.query)});
}

void AnswersAhead::filterStill(const FilterModel& filter) {
  const ServerRequest request = DataApiFlatsSource::apartmentFilterRequest(filter);
  wish(Purpose::filter, {client_->resolve(request.path, request.query)});
}

// Example: A is under way, B and C wait, and the same purpose now wishes A, C and D. A runs on, B
// is dropped, and C and D are queued in the new order.
void AnswersAhead::wish(Purpose purpose, const std::vector<QUrl>& addresses) {
  dropPurpose(purpose, addresses);
  for (const QUrl& address : addresses) {
    const bool underWay = std::any_of(underWay_.begin(), underWay_.end(),
                                      [&](const Wish& wish) { return wish.address == address; });
    if (!underWay) queue_.push_back(Wish{address, purpose});
  }
  // The oldest wishes go first: the visitor has moved on from them.
  while (queue_.size() > kQueued) queue_.pop_front();
  pump();
}

void AnswersAhead::dropPurpose(Purpose purpose, const std::vector<QUrl>& keeping) {
  const auto kept = [&](const Wish& wish) {
    return std::find(keeping.begin(), keeping.end(), wish.address) != keeping.end();
  };
  // All waiting wishes of the purpose go, even those in keeping, which wish queues afresh. This
  // comes before the aborts, since a fetch that ends calls pump, which could otherwise start an
  // outdated wish.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [&](const Wish& wish) { return wish.purpose == purpose; }),
               queue_.end());
  // Loops over a copy, because an aborted fetch erases its own entry from underWay_.
  for (const Wish& wish : std::vector<Wish>(underWay_))
    if (wish.purpose == purpose && !kept(wish)) client_->abort(wish.address);
}

void AnswersAhead::visitorAsks(const QUrl& address) {
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const Wish& wish) { return wish.address == address; }),
               queue_.end());
  client_->abort(address);
}

bool AnswersAhead::freshlyKept(const QUrl& address) {
  const std::optional<KeptAnswer> answer = store_->find(keyOf(address));
  // Fetched answers are stamped with the same kept_->now() that measures their age here. At 59
  // seconds an answer is still fresh, at 60 no longer; an address not in the store is never fresh.
  return answer && answer->confirmedAt.msecsTo(kept_->now()) < std::chrono::milliseconds(kFreshFor).count();
}

// Starts at most one request a call; the loop only goes on past wishes it skips. What has to wait
// is picked up later, because both the pace timer's end and the end of a fetch call pump again.
void AnswersAhead::pump() {
  if (!alive_ || pace_.isActive()) return;
  while (!queue_.empty() && underWay_.size() < static_cast<std::size_t>(kInFlight)) {
    const Wish next = queue_.front();
    queue_.pop_front();
    const bool underWay = std::any_of(underWay_.begin(), underWay_.end(),
                                      [&](const Wish& wish) { return wish.address == next.address; });
    // A refresh passes without the freshness test, as refreshKept has already chosen it by age.
    if (underWay || (next.purpose != Purpose::refresh && freshlyKept(next.address))) continue;
    runDetached(fetch(next), QStringLiteral("answers ahead"));
    pace_.start(kPace);
    return;
  }
}

// Takes the wish by value: the coroutine outlives the local variable in pump that it is started
// with.
QCoro::Task<void> AnswersAhead::fetch(Wish wish) {
  ++started_[static_cast<int>(wish.purpose)];
  underWay_.push_back(wish);
  // This object may be destroyed during the wait. Until the token is checked, the code after it,
  // the catch block included, may use only locals, which live in the coroutine's frame.
  const std::weak_ptr<bool> alive = alive_;
  std::optional<HttpResponse> answer;
  bool gone = false;
  // Kept as it came, as the visitor's own answers are: the screen that uses
  // it decodes it, and forgets it if it is not JSON.
  QCoro::Task<HttpResponse> asked = client_->getBytes(wish.address);
  try {
    answer = co_await std::move(asked);
  } catch (const HttpError& error) {
    gone = KeptAnswers::gone(error);
  }
  if (alive.expired()) co_return;
  // Searched for again by address, since other fetches may have added or erased entries during the
  // wait. The address is there once at most, as pump skips those under way.
  const auto mine = std::find_if(underWay_.begin(), underWay_.end(),
                                 [&](const Wish& each) { return each.address == wish.address; });
  if (mine != underWay_.end()) underWay_.erase(mine);
  // Any other status, or a failure that does not count as gone, leaves the kept answer as it was.
  if (answer && answer->statusCode == 200)
    store_->put(keyOf(wish.address), answer->body, kept_->now());
  else if (gone)
    store_->remove(keyOf(wish.address));
  pump();
}

void AnswersAhead::refreshKept() {
  if (queue_.size() + underWay_.size() > 0) return;  // one at a time, after the visitor's wishes
  // With the default of 30 minutes, at 12:00 this selects answers last confirmed before 11:30.
  const QDateTime before = kept_->now().addMSecs(-options_.refreshAfter.count());
  for (const QString& address : store_->confirmedBefore(before)) {
    const QUrl url(address);
    // Another server's (BASE_URL changed): not ours to ask.
    if (url.host() != client_->options().baseUrl.host() || refreshed_.contains(address)) continue;
    // Marked on asking, not on success: an address that fails keeps its old confirmation time and
    // would otherwise be chosen again on every tick, holding up the rest.
    refreshed_.insert(address);
    queue_.push_back(Wish{url, Purpose::refresh});
    pump();
    return;
  }
  refresh_.stop();  // all asked: until the next quiet spell
}

}  // namespace tovak
