#pragma once

// A visitor's round through every screen of the kiosk, touch by touch, with
// the lamp commands each touch must bring about on the lighting line.

#include "kiosk_session.h"
#include "lamp_line.h"
#include "line_check.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <vector>

namespace tovak::bench {

class KioskTour {
 public:
  using ExpectedLamp = bench::ExpectedLamp;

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
  // page, the gallery when the menu offers it, and, when `withVideo`, the
  // attract loop's video page reached by
  // waiting (the session's idle time must be set), its controls and close.
  // Problems go to failures(); the round stops at the first one.
  bool round(int number, bool withVideo);

  // Brings the kiosk back to the main screen with no section open, from
  // the video page, the menu or a main screen with a section chosen.
  bool goHome();

  // Touches made while a fault is on, which may come to nothing: from the
  // main screen, the two sections in turn, and a floor tile of each when
  // its card shows tiles, one touch every `pace`, for `duration`.
  void fidget(int round, std::chrono::milliseconds duration, std::chrono::milliseconds pace);
  // Touches the section's button and, once its card shows the floor's tile
  // (within `wait`), the tile; false when no tile showed.
  bool touchFloor(bool first, int floor, std::chrono::milliseconds wait);
  // Opens a floor plan of the section and an apartment's card from it, and
  // waits (within `wait`) for the card's plan to be drawn; back home after.
  // When the plan was drawn, if it was.
  std::optional<Clock::time_point> cardPlanDrawn(bool first, int round, std::chrono::milliseconds wait);

  // The lamp commands switching one lamp, in the order they were asked for,
  // and when each "all lamps off" command, which goes out at once, was asked for.
  const std::vector<ExpectedLamp>& expectedLamps() const { return lamps_; }
  const std::vector<Clock::time_point>& expectedAllOffs() const { return allOffs_; }
  const QStringList& failures() const { return failures_; }

  // What reached the line against what was asked for (see checkLampLine).
  LineCheck checkLine(const std::vector<LampLine::Chunk>& chunks, const std::vector<LineOutage>& outages = {}) const {
    return checkLampLine(lamps_, allOffs_, chunks, outages);
  }

 private:
  bool fail(const QString& what);
  void changed(const QString& name);
  void shot(const QString& name);
  QQuickItem* onTop(const QString& name, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool tapOnTop(const QString& name);
  // A touch that may find nothing to touch (while a fault is on): no failure.
  bool touch(const QString& name, std::chrono::milliseconds wait);
  bool section(bool first, int round);
  bool searchList(int round);
  bool aboutPage();
  // The gallery from the menu when the kiosk has it (GALLERY): its covers, a
  // series, a swipe, the close and the logo home.
  bool galleryPage(int round);
  bool videoPage();
  void allOffAsked(Clock::time_point at) { allOffs_.push_back(at); }
  int allOffsSoFar() const { return static_cast<int>(allOffs_.size()); }
  // The outlines of the floor plan whose "chooseFlat" was touched at
  // `opened`, once they show with the floor's count, with the plan's all-off
  // and the outlines' lamps asked for; empty when none showed.
  QList<QQuickItem*> floorPlanOpened(Clock::time_point opened, std::chrono::milliseconds wait);

  KioskSession& session_;
  std::vector<ExpectedLamp> lamps_;
  std::vector<Clock::time_point> allOffs_;
  int rounds_ = 0;
  QStringList failures_;
  Changes* changes_ = nullptr;
};

}  // namespace tovak::bench
