#pragma once

// A visitor's round through every screen of the kiosk, touch by touch, with
// the lamp commands each touch must bring about on the lighting line.

#include "kiosk_session.h"
#include "lamp_line.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <vector>

namespace tovak::bench {

class KioskTour {
 public:
  // A delayed lamp command the line must carry, not before `notBefore`,
  // unless an all-off went out while it waited (it is dropped then).
  struct ExpectedLamp {
    int lamp;
    Clock::time_point notBefore;
    int allOffsBefore;  // the all-off commands asked for before it
  };

  // Told of each screen change as the tour makes it, once the tour has seen
  // it arrive: its name and when its touch went in. The tour goes on when
  // `changed` returns, so a watcher may wait there for the screen to settle.
  class Changes {
   public:
    virtual ~Changes() = default;
    virtual void changed(const QString& name, Clock::time_point touched) = 0;
    // The attract loop's page came at `at` (no touch brought it); `playing`
    // tells when its video shows a picture.
    virtual void attractLoop(Clock::time_point at, const std::function<bool()>& playing) = 0;
  };

  explicit KioskTour(KioskSession& session) : session_(session) {}

  void watchChanges(Changes* changes) { changes_ = changes; }

  // One round from the main screen back to it: both sections with three
  // floor tiles each, each floor's plan, an outline and its card, the menu,
  // the search list with its filter dialog and a card from it, the about
  // page and, when `withVideo`, the attract loop's video page reached by
  // waiting (the session's idle time must be set), its controls and close.
  // Problems go to failures(); the round stops at the first one.
  bool round(int number, bool withVideo);

  // Brings the kiosk back to the main screen with no section open, from
  // the video page, the menu or a main screen with a section chosen.
  bool goHome();

  // The lamp commands switching one lamp, in the order they were asked for,
  // and how many "all lamps off" commands went out immediately.
  const std::vector<ExpectedLamp>& expectedLamps() const { return lamps_; }
  int expectedAllOff() const { return allOff_; }
  const QStringList& failures() const { return failures_; }

  // Compares what reached the line with what was asked for: every command
  // whole, the lamp commands in order and none before its time, none after
  // an all-off asked for later than it, the all-off count. One line per
  // problem; empty when the line is right.
  QStringList checkLine(const std::vector<LampLine::Chunk>& chunks) const;

 private:
  bool fail(const QString& what);
  void changed(const QString& name);
  void shot(const QString& name);
  QQuickItem* onTop(const QString& name, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool tapOnTop(const QString& name);
  bool section(bool first, int round);
  bool searchList(int round);
  bool aboutPage();
  bool videoPage();

  KioskSession& session_;
  std::vector<ExpectedLamp> lamps_;
  int allOff_ = 0;
  int rounds_ = 0;
  QStringList failures_;
  Changes* changes_ = nullptr;
};

}  // namespace tovak::bench
