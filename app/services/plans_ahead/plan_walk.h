#pragma once

// The plans a visitor may open, drawn ahead into the store (PLANS_AHEAD):
// the apartments the sales server lists (the list without filters, each
// page's `next` followed on the same host only), each apartment's plan
// fetched, restyled and drawn in every box the screens ask for, one at a
// time, at a pace the server does not feel (a request every `pace`), with a
// renderer of its own (at the lowest priority when the kiosk walks; an
// installer's `tovakctl plans warm` waits behind nothing). A plan whose restyled document
// has not changed since it was stored is not drawn again; one that fails is
// counted and tried again at the next pass. A walk stops at once (the
// request under way ended, its renderer killed) and goes on from where it
// stood at its next run. Nothing of it reaches the model's lamps or the visit
// log: it has a client and a renderer of its own.

#include "http/http_client.h"
#include "svg/plan_render_lanes.h"
#include "svg/plan_store.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSize>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace tovak {

class ConverterSvgToPng;
class DataApiFlatsSource;

class PlanWalk {
 public:
  struct Options {
    HttpOptions sales;                // the sales server, as the kiosk asks it
    PlanRendererSettings renderer;    // its renderer's (one lane)
    QList<QSize> boxes;               // the pixels each plan is drawn in
    std::chrono::milliseconds pace{500};  // between two requests to the sales server
  };
  struct Progress {
    int listed = 0;      // plans the pages read so far list
    int done = 0;        // plans through, drawn or unchanged
    int unchanged = 0;   // of those, stored already as they are
    QStringList failed;  // addresses, with why
    qint64 storeBytes = 0;  // the store's size when the pass ended
  };

  PlanWalk(Options options, std::shared_ptr<PlanStore> store);
  ~PlanWalk();
  PlanWalk(const PlanWalk&) = delete;
  PlanWalk& operator=(const PlanWalk&) = delete;

  // One pass, from where the last run stood; true when the pass reached the
  // list's end, false when it was stopped first. `progressed` is told after
  // each plan.
  QCoro::Task<bool> run(std::function<void(const Progress&)> progressed = {});
  // Ends the run under way at once: its request ended, its renderer killed.
  void stop();
  bool running() const { return running_; }
  const Progress& progress() const { return progress_; }
  const QList<QSize>& boxes() const { return options_.boxes; }
  PlanStore& store() { return *store_; }

 private:
  // The next page's plans taken in; false at the list's end.
  QCoro::Task<bool> readPage();
  // The plan at the address fetched, restyled, drawn and stored where it changed.
  QCoro::Task<void> walkPlan(QString address);
  QFuture<DrawnPlan> draw(const QByteArray& document, QSize box);
  // The pause between two requests; stop() ends it at once.
  QFuture<void> paced();

  const Options options_;
  std::shared_ptr<PlanStore> store_;
  std::unique_ptr<HttpClient> sales_;
  std::unique_ptr<DataApiFlatsSource> flats_;
  std::unique_ptr<ConverterSvgToPng> plans_;
  QObject loop_;  // the lanes' results come back to the UI thread through it
  std::unique_ptr<PlanRenderLanes> lanes_;
  std::map<std::uint64_t, std::shared_ptr<QPromise<DrawnPlan>>> drawing_;
  std::shared_ptr<QPromise<void>> pause_;
  std::uint64_t lastJob_ = 0;

  // Where the pass stands: the page to read next (empty: the first), the
  // plans of the pages read still to walk, and the addresses walked.
  QString nextPage_;
  bool listEnded_ = false;
  std::deque<QString> waiting_;
  std::set<QString> walked_;
  Progress progress_;
  bool running_ = false;
  bool stopping_ = false;
};

}  // namespace tovak
