#pragma once

// ANSWERS_AHEAD: the answers a visitor's next step will ask for, fetched
// before the step into the kept answers, so that the step shows them at
// once:
//  - a section chosen: its floors' apartments, the floor touched first;
//  - a floor plan shown: its apartments' cards;
//  - the menu opened: the unfiltered list;
//  - a list shown: the cards of its first entries;
//  - the filter dialog's values standing still: the list for them;
//  - the kiosk standing idle: the kept answers the server confirmed longest
//    ago, asked again.
// They go through a client of their own (Qt may speak HTTP/2 over one
// connection per manager, where an ahead request would queue before a
// visitor's), at the lowest priority. Bounded: at most kInFlight under way
// and one started every kPace; a purpose's new wishes replace its old ones
// (a section chosen after another, new filter values), and a visitor's own
// request for an address ends the ahead one. A failure ahead is quiet: the
// visitor's own requests report the server.

#include "http/answer_store.h"
#include "http/http_client.h"
#include "http/kept_answers.h"
#include "services/idle_stretch.h"
#include "src/domain/models/filter_model.h"
#include "src/domain/models/flat_new_info.h"
#include "src/domain/models/floorinfo.h"
#include "src/domain/models/info_apartment.h"
#include "src/domain/models/sections.h"

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace tovak {

class AnswersAhead : public QObject {
  Q_OBJECT

 public:
  static constexpr int kInFlight = 2;
  static constexpr std::chrono::milliseconds kPace{250};
  // The queue's bound: more than a section's floors and a list.
  static constexpr std::size_t kQueued = 40;
  // What was fetched this recently is not fetched again ahead.
  static constexpr std::chrono::seconds kFreshFor{60};

  // The list's entries whose cards are fetched: those on screen before a scroll.
  static constexpr std::size_t kListCards = 4;

  enum class Purpose { floors, cards, list, filter, refresh };

  struct Options {
    HttpOptions sales;  // the visitor's client's, taken as they are but for the priority
    std::chrono::milliseconds idle{std::chrono::seconds(60)};
    // While idle, kept answers older than this are asked again, one every refreshPace.
    std::chrono::milliseconds refreshAfter = std::chrono::minutes(30);
    std::chrono::milliseconds refreshPace{std::chrono::seconds(1)};
  };

  // `kept` is the visitor's: its requests end the ahead ones for their
  // address, and its client is warmed when a visitor comes after a quiet spell.
  AnswersAhead(Options options, std::shared_ptr<AnswerStore> store, std::shared_ptr<KeptAnswers> kept,
               QObject* parent = nullptr);
  ~AnswersAhead() override;

  // A section card shows `floors`: their apartments, in the card's order.
  void sectionShown(Sections section, const std::vector<Floorinfo>& floors);
  // A floor tile touched: its apartments before the others.
  void floorChosen(Sections section, const QString& idFloor);
  // A floor plan or a list shows these apartments: their cards.
  void floorShown(const InfoApartment& floor);
  void listShown(const std::vector<FlatNewInfo>& flats);
  void menuOpened();
  // The filter dialog's values stood still.
  void filterStill(const FilterModel& filter);

  // What is under way and waiting, for the tests and the health.
  int inFlight() const { return static_cast<int>(underWay_.size()); }
  std::size_t waiting() const { return queue_.size(); }
  // Requests started since the start, by purpose.
  int started(Purpose purpose) const { return started_[static_cast<int>(purpose)]; }

 private:
  struct Wish {
    QUrl address;
    Purpose purpose;
  };

  // The purpose's wishes in place of its earlier ones, those under way ended.
  void wish(Purpose purpose, const std::vector<QUrl>& addresses);
  void dropPurpose(Purpose purpose, const std::vector<QUrl>& keeping);
  void visitorAsks(const QUrl& address);
  // Starts what the bounds allow.
  void pump();
  QCoro::Task<void> fetch(Wish wish);
  bool freshlyKept(const QUrl& address);
  // While idle: the kept answers asked again, the oldest first.
  void refreshKept();

  Options options_;
  std::shared_ptr<AnswerStore> store_;
  std::shared_ptr<KeptAnswers> kept_;
  std::unique_ptr<HttpClient> client_;
  std::deque<Wish> queue_;
  std::vector<Wish> underWay_;
  QTimer pace_;
  IdleStretch idle_;
  QTimer refresh_;
  bool quiet_ = false;  // a quiet spell began and no visitor came since
  // Asked again in this quiet spell already, answered or not.
  QSet<QString> refreshed_;
  // Gone when this object goes: a fetch that ends later does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int started_[5] = {};
};

}  // namespace tovak
