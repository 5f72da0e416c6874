/*
 * Leads a visitor's way through the kiosk: both sections with their floor plans and cards, the
 * search list, the about page, the gallery and the attract loop. A step touches an item on the top
 * page, waits for what the touch should bring and reports the change with the time of that touch.
 * Alongside, the tour records the lamps and the all-offs its touches should cause, for comparison
 * with the lamp line. The parts of round() rely on the page where the one before left off, and a
 * part that fails ends the round; touchFloor(), fidget() and cardPlanDrawn() take shorter ways
 * that mostly give up without noting a failure.
 */
#include "kiosk_tour.h"

#include "services/com_port_commands/lamp_numbers.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/gallery/gallery.h"
#include "src/presintation/pages/main_page/foloors2_state.h"
#include "tovak_app.h"

#include "support/event_loop.h"

#include <QDir>
#include <QQuickItem>
#include <QRegularExpression>

namespace tovak::bench {
namespace {

using namespace std::chrono_literals;

// Whether every plan shown below `item` is drawn for its box.
bool plansDrawn(QQuickItem* item) {
  // A hidden item counts as drawn, with all below it; otherwise a plan nobody can see would hold
  // up the wait.
  if (!item->isVisible()) return true;
  if (item->inherits("tovak::SvgPicture") && !item->property("loaded").toBool()) return false;
  for (QQuickItem* child : item->childItems())
    if (!plansDrawn(child)) return false;
  return true;
}

// The outlines of the plan on screen, in the floor's order.
QList<QQuickItem*> outlines(QQuickItem* plan) {
  QList<QQuickItem*> found;
  if (!plan) return found;
  // Direct children only, so outlines nested deeper in the plan would not be found.
  for (QQuickItem* child : plan->childItems())
    if (child->isVisible() && child->objectName().startsWith(QLatin1String("apartment:"))) found << child;
  return found;
}

}  // namespace

void KioskTour::shot(const QString& name) {
  // The first round's screens, for a person to look at (the tests' TOVAK_SHOTS_DIR).
  const QString folder = qEnvironmentVariable("TOVAK_SHOTS_DIR");
  if (folder.isEmpty() || rounds_ > 0) return;
  // The result is not used: after 10 s the picture is taken as the screen stands. Steps that also
  // report call changed() first, so this wait comes after the report.
  test::waitUntil([&] { return plansDrawn(session_.view().contentItem()); }, 10s);
  test::spin(std::chrono::milliseconds(300));
  session_.view().grabWindow().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void KioskTour::changed(const QString& name) {
  // Takes the latest touch as the start, so it must be called before the next touch goes in.
  // Without `changes_` the tour runs unmeasured.
  if (changes_) changes_->changed(name, session_.lastTouch());
}

// Returns false whatever it is given, so a caller can note the failure and leave in one statement,
// or write `condition || fail(...)`.
bool KioskTour::fail(const QString& what) {
  failures_ << QStringLiteral("touch %1: %2 (pages: %3)")
                   .arg(session_.touches())
                   .arg(what, session_.routeNames().join(QStringLiteral(", ")));
  return false;
}

QQuickItem* KioskTour::onTop(const QString& name, std::chrono::milliseconds timeout) {
  QQuickItem* item = nullptr;
  test::waitUntil(
      [&] {
        const QStringList routes = session_.routeNames();
        if (routes.isEmpty()) return false;
        // The top page is looked up again at each look, because it may change during the wait.
        // Keeping the search below that page stops an item of the same name on a page underneath
        // from being touched. While the page's own item is not found, the search covers the whole
        // scene.
        QQuickItem* page = session_.find(QStringLiteral("page:") + routes.last());
        return (item = session_.find(name, page)) != nullptr;
      },
      timeout);
  return item;
}

bool KioskTour::tapOnTop(const QString& name) {
  if (!session_.tap(onTop(name))) return fail(QStringLiteral("no %1 on the top page").arg(name));
  return true;
}

bool KioskTour::section(bool first, int round) {
  if (!tapOnTop(first ? QStringLiteral("firstSectionButton") : QStringLiteral("secondSectionButton"))) return false;
  const Sections chosen = first ? Sections::first : Sections::second;
  // Three floors, a different choice each round; the last is the one whose plan opens.
  const int floors[] = {2 + round % 15, 2 + (round * 7 + 3) % 15, 2 + (round * 5 + 8) % 15};
  // The tile waited for is the first of the three. Round 0 takes floors 2, 5 and 10, round 1 takes
  // 3, 12 and 15; the remainder by 15 keeps them all within 2 to 16.
  if (!onTop(QStringLiteral("floorTile:%1").arg(floors[0]))) return fail(QStringLiteral("the section's card shows no tiles"));
  changed(QStringLiteral("section_card"));
  for (const int floor : floors) {
    if (!tapOnTop(QStringLiteral("floorTile:%1").arg(floor))) return false;
    // An expected lamp: its number, the touch plus the kiosk's own lamp delay, and the all-offs
    // asked for up to now. That last value makes the order matter: an all-off that comes before a
    // lamp has to be recorded before it.
    lamps_.push_back({static_cast<int>(lamps::floorLamp(chosen, floor)),
                      session_.lastTouch() + WritePortCommandCubit::kLampDelay, allOffsSoFar()});
    changed(QStringLiteral("floor_tile"));
  }
  shot(first ? QStringLiteral("tour_first_section") : QStringLiteral("tour_second_section"));
  if (!tapOnTop(QStringLiteral("chooseFlat"))) return false;
  // The touch on chooseFlat is still the latest one here, and the lamps of the plan are timed from
  // it.
  const QList<QQuickItem*> shown = floorPlanOpened(session_.lastTouch(), 10s);
  if (shown.isEmpty()) return fail(QStringLiteral("the plan of floor %1 shows no outline").arg(floors[2]));
  changed(QStringLiteral("floor_plan"));
  shot(first ? QStringLiteral("tour_first_plan") : QStringLiteral("tour_second_plan"));
  // The empty case has returned above, so the remainder is defined. With 6 outlines, round 8
  // touches the one at index 2.
  if (!session_.tap(shown[round % shown.size()])) return fail(QStringLiteral("the outline went away"));
  if (!onTop(QStringLiteral("cardTotalPrice"))) return fail(QStringLiteral("the card shows no price"));
  changed(QStringLiteral("plan_card"));
  shot(first ? QStringLiteral("tour_first_card") : QStringLiteral("tour_second_card"));
  if (!tapOnTop(QStringLiteral("cardBack"))) return false;
  if (!onTop(QStringLiteral("floorPlan"))) return fail(QStringLiteral("the card's back did not lead to the plan"));
  changed(QStringLiteral("card_back"));
  if (!tapOnTop(QStringLiteral("planBack"))) return false;
  if (!session_.waitForTop(QStringLiteral("MainRoute"))) return fail(QStringLiteral("the plan's back did not lead home"));
  changed(QStringLiteral("plan_back"));
  return true;
}

QList<QQuickItem*> KioskTour::floorPlanOpened(Clock::time_point opened, std::chrono::milliseconds wait) {
  QQuickItem* plan = nullptr;
  QList<QQuickItem*> shown;
  // The outlines come with the floor's answer; the plan is complete once its count shows.
  test::waitUntil([&] {
    // Looked up with no wait of its own, since the enclosing wait already repeats it. Plan and
    // outlines are fetched anew each time, so the list returned is from the last look.
    plan = onTop(QStringLiteral("planArea"), 0ms);
    shown = outlines(plan);
    QQuickItem* count = onTop(QStringLiteral("flatCount"), 0ms);
    return !shown.isEmpty() && count && !count->property("text").toString().isEmpty();
  }, wait);
  // Without outlines nothing is recorded, neither the all-off nor a lamp; the caller decides
  // whether that is a failure.
  if (shown.isEmpty()) return shown;
  // The floor's answer switched every lamp off before the outlines showed.
  allOffAsked(Clock::now());
  for (QQuickItem* outline : shown) {
    // The outline picture is named after the apartment's building-wide number: k<number>.png.
    const QRegularExpressionMatch number =
        QRegularExpression(QStringLiteral("/k(\\d+)\\.png$")).match(outline->property("name").toString());
    // A name ending in "/k57.png" gives lamp 57. One that does not match is noted as a failure,
    // and the empty list makes the callers stop as if no outline had shown.
    if (!number.hasMatch()) {
      fail(QStringLiteral("an outline without a number: %1").arg(outline->objectName()));
      return {};
    }
    // Timed from `opened`, the touch that asked for the plan, not from when the outlines were
    // seen. The all-off above is already in the count taken here.
    lamps_.push_back({number.captured(1).toInt(), opened + WritePortCommandCubit::kLampDelay, allOffsSoFar()});
  }
  return shown;
}

// Unlike tapOnTop(), a missing item gives false without an entry in the failures.
bool KioskTour::touch(const QString& name, std::chrono::milliseconds wait) { return session_.tap(onTop(name, wait)); }

bool KioskTour::touchFloor(bool first, int floor, std::chrono::milliseconds wait) {
  if (!touch(first ? QStringLiteral("firstSectionButton") : QStringLiteral("secondSectionButton"), wait)) return false;
  // The section's overlay lights the floor only once it holds the section's
  // floors, which come with an answer of their own: a tile touched before
  // lights nothing, as it should, and would be counted as a lamp asked for.
  QQuickItem* overlay = onTop(first ? QStringLiteral("floors1") : QStringLiteral("floors2"), wait);
  const _Foloors2State* floors = overlay ? overlay->findChild<_Foloors2State*>() : nullptr;
  if (!floors || !test::waitUntil([&] { return floors->loaded(); }, wait)) return false;
  if (!touch(QStringLiteral("floorTile:%1").arg(floor), wait)) return false;
  // Reached only after the tile was really touched, so a step that ran out of time leaves no lamp
  // to be missed later.
  lamps_.push_back({static_cast<int>(lamps::floorLamp(first ? Sections::first : Sections::second, floor)),
                    session_.lastTouch() + WritePortCommandCubit::kLampDelay, allOffsSoFar()});
  return true;
}

void KioskTour::fidget(int round, std::chrono::milliseconds duration, std::chrono::milliseconds pace) {
  const Clock::time_point end = Clock::now() + duration;
  // Turns alternate between the sections and move one floor up each time, from 16 back to 2: round
  // 14 starts on floor 16 and goes on with floor 2. The end is checked between turns, so the last
  // one may run past it.
  for (int turn = 0; Clock::now() < end; ++turn) {
    if (!goHome()) return;
    // The result is left aside on purpose: a touch that found nothing in time is simply followed
    // by the next turn. `pace` is both the limit for each wait inside and the pause after it.
    touchFloor(turn % 2 == 0, 2 + (round + turn) % 15, pace);
    test::spin(pace);
  }
}

std::optional<Clock::time_point> KioskTour::cardPlanDrawn(bool first, int round, std::chrono::milliseconds wait) {
  if (!goHome()) return std::nullopt;
  std::optional<Clock::time_point> drawn;
  if (touchFloor(first, 2 + round % 15, wait) && touch(QStringLiteral("chooseFlat"), wait)) {
    const QList<QQuickItem*> shown = floorPlanOpened(session_.lastTouch(), wait);
    if (!shown.isEmpty() && session_.tap(shown[round % shown.size()]) && onTop(QStringLiteral("cardTotalPrice"), wait)) {
      QQuickItem* card = session_.find(QStringLiteral("page:ApartmentInfoRoute"));
      // The time is read as soon as the wait sees the card's plans drawn, before the way back,
      // which therefore adds nothing to it.
      if (card && test::waitUntil([&] { return plansDrawn(card); }, wait)) drawn = Clock::now();
      // Back the way a visitor goes: the card's back, the plan's back.
      if (touch(QStringLiteral("cardBack"), wait) && onTop(QStringLiteral("floorPlan"), wait))
        touch(QStringLiteral("planBack"), wait);
    }
  }
  // The kiosk must be home again for whoever comes next; if it is not, the time already taken is
  // dropped too.
  if (!goHome()) return std::nullopt;
  return drawn;
}

bool KioskTour::searchList(int round) {
  if (!tapOnTop(QStringLiteral("menuButton"))) return false;
  if (!onTop(QStringLiteral("menuEntry:ApartmentSelectionRoute"))) return fail(QStringLiteral("the menu shows no entry"));
  changed(QStringLiteral("menu_open"));
  if (!tapOnTop(QStringLiteral("menuEntry:ApartmentSelectionRoute"))) return false;
  // Choosing a menu entry switches the lamps off, so the touch that chose it is recorded as the
  // time of the request.
  allOffAsked(session_.lastTouch());
  if (!onTop(QStringLiteral("apartment:0"))) return fail(QStringLiteral("the list shows no apartment"));
  changed(QStringLiteral("search_list"));
  shot(QStringLiteral("tour_list"));
  if (!tapOnTop(QStringLiteral("openFilter"))) return false;
  if (!onTop(QStringLiteral("filterApply"))) return fail(QStringLiteral("the filter dialog shows no rows"));
  changed(QStringLiteral("filter_open"));
  shot(QStringLiteral("tour_filter"));
  const QString rooms = QStringLiteral("roomToggle:%1").arg(1 + round % 3);
  // Touched twice, the room choice ends as it was, so the list stays the same for the next round
  // whether the dialog is applied (odd rounds) or closed (even ones).
  if (!tapOnTop(rooms) || !tapOnTop(rooms)) return false;
  if (!tapOnTop(round % 2 ? QStringLiteral("filterApply") : QStringLiteral("filterClose"))) return false;
  if (!test::waitUntil([&] { return !onTop(QStringLiteral("filterBox"), 0ms); }))
    return fail(QStringLiteral("the filter dialog stays"));
  changed(round % 2 ? QStringLiteral("filter_apply") : QStringLiteral("filter_close"));
  QQuickItem* entry = onTop(QStringLiteral("apartment:0"));
  if (!session_.tap(session_.find(QStringLiteral("expandButton"), entry))) return fail(QStringLiteral("no expand button"));
  QQuickItem* details = nullptr;
  // The entry opens with an animation: wait for its height to settle.
  qreal height = -1;
  test::waitUntil([&] {
    const qreal now = entry->height();
    // Settled means two equal readings about 50 ms apart and above 200. Starting from -1, the
    // first reading never counts; 150, 150 goes on waiting, while 400, 400 ends it, once the
    // details button is found as well.
    const bool settled = now == height && now > 200;
    height = now;
    test::spin(std::chrono::milliseconds(50));
    return settled && (details = session_.find(QStringLiteral("details"), entry));
  });
  // The opened entry reaches below the screen: scrolled into view, as a finger would.
  QMetaObject::invokeMethod(onTop(QStringLiteral("searchEntries")), "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 2));
  // The touch on the details button is aimed at its place in the scene, so the scrolling has to be
  // done before that place is worked out.
  test::spin(std::chrono::milliseconds(100));
  shot(QStringLiteral("tour_list_entry_open"));
  if (!session_.tap(details)) return fail(QStringLiteral("no details button"));
  if (!onTop(QStringLiteral("cardTotalPrice"))) return fail(QStringLiteral("the list's card shows no price"));
  changed(QStringLiteral("list_card"));
  if (!tapOnTop(QStringLiteral("cardBack"))) return false;
  if (!onTop(QStringLiteral("searchMenuButton"))) return fail(QStringLiteral("the card's back did not lead to the list"));
  changed(QStringLiteral("list_card_back"));
  // Folded again and scrolled back, so the next round starts from the same list.
  if (!session_.tap(session_.find(QStringLiteral("expandButton"), onTop(QStringLiteral("apartment:0")))))
    return fail(QStringLiteral("no expand button to fold"));
  // Mode 0 is ListView.Beginning; the 2 used above to bring the lower end of the entry into view
  // is ListView.End.
  QMetaObject::invokeMethod(onTop(QStringLiteral("searchEntries")), "positionViewAtIndex", Q_ARG(int, 0), Q_ARG(int, 0));
  return true;
}

bool KioskTour::aboutPage() {
  // This button is on the list page, where searchList() ends.
  if (!tapOnTop(QStringLiteral("searchMenuButton"))) return false;
  if (!tapOnTop(QStringLiteral("menuEntry:AboutProjectRoute"))) return false;
  allOffAsked(session_.lastTouch());
  if (!onTop(QStringLiteral("aboutParagraph"))) return fail(QStringLiteral("the about page shows no text"));
  changed(QStringLiteral("about"));
  shot(QStringLiteral("tour_about"));
  if (!tapOnTop(QStringLiteral("aboutMenuButton"))) return false;
  // Closing the menu leads back to the about page.
  if (!tapOnTop(QStringLiteral("menuClose"))) return false;
  // Closing the menu counts as an all-off just as choosing an entry does; opening it is not
  // recorded as one.
  allOffAsked(session_.lastTouch());
  if (!tapOnTop(QStringLiteral("aboutMenuButton"))) return false;
  if (!tapOnTop(QStringLiteral("menuEntry:MainRoute"))) return false;
  allOffAsked(session_.lastTouch());
  return session_.waitForTop(QStringLiteral("MainRoute")) || fail(QStringLiteral("the menu did not lead home"));
}

bool KioskTour::galleryPage(int round) {
  // A kiosk without a gallery skips this part and the round goes on: it is not a failure.
  if (!session_.root().scope().provides<Gallery>()) return true;
  if (!tapOnTop(QStringLiteral("menuButton"))) return false;
  if (!tapOnTop(QStringLiteral("menuEntry:GalleryRoute"))) return false;
  allOffAsked(session_.lastTouch());
  if (!onTop(QStringLiteral("galleryCover:1"))) return fail(QStringLiteral("the gallery shows no covers"));
  changed(QStringLiteral("gallery_open"));
  shot(QStringLiteral("tour_gallery"));
  if (!tapOnTop(QStringLiteral("galleryCover:%1").arg(round % 2))) return false;
  QQuickItem* counter = onTop(QStringLiteral("carouselCounter"));
  // Shows picture `number` at rest: the counter has to begin with it and the list must have
  // stopped moving. The " /" after the number keeps 1 from matching "12 / 20".
  const auto showing = [&](int number) {
    return test::waitUntil([&] {
      QQuickItem* list = onTop(QStringLiteral("carouselPictures"), 0ms);
      return counter && counter->property("text").toString().startsWith(QStringLiteral("%1 /").arg(number)) && list &&
             !list->property("moving").toBool();
    });
  };
  if (!showing(1)) return fail(QStringLiteral("the series shows no first picture"));
  changed(QStringLiteral("gallery_cover"));
  shot(QStringLiteral("tour_gallery_series"));
  if (!session_.swipe(onTop(QStringLiteral("carouselPictures")), true)) return fail(QStringLiteral("no pictures to swipe"));
  if (!showing(2)) return fail(QStringLiteral("a swipe did not lead to the second picture"));
  changed(QStringLiteral("gallery_swipe"));
  if (!tapOnTop(QStringLiteral("carouselClose"))) return false;
  if (!session_.waitForTop(QStringLiteral("GalleryRoute"))) return fail(QStringLiteral("the close did not lead to the covers"));
  if (!tapOnTop(QStringLiteral("logo"))) return false;
  return session_.waitForTop(QStringLiteral("MainRoute")) || fail(QStringLiteral("the logo did not lead home"));
}

bool KioskTour::videoPage() {
  // The attract loop takes over once nobody touches the screen.
  if (!session_.waitForRoutes({QStringLiteral("VideoPlayerRoute")}, 30s))
    return fail(QStringLiteral("the attract loop did not start"));
  // No touch starts the loop, so the page change itself serves as the time of the all-off and as
  // the start of the measurement.
  allOffAsked(session_.lastRouteChange());
  const Clock::time_point began = session_.lastRouteChange();
  QQuickItem* page = session_.waitFor(QStringLiteral("page:VideoPlayerRoute"));
  QQuickItem* video = session_.find(QStringLiteral("videoView"), page);
  const auto playing = [&] { return video && video->property("pictureRect").toRectF().width() > 0; };
  if (changes_) changes_->attractLoop(began, playing);
  if (!test::waitUntil(playing, 10s)) return fail(QStringLiteral("the video shows no picture"));
  shot(QStringLiteral("tour_video"));
  // Show the control, pause, play again.
  if (!session_.tap(video)) return fail(QStringLiteral("no video view"));
  if (!tapOnTop(QStringLiteral("centreControl")) || !tapOnTop(QStringLiteral("centreControl"))) return false;
  if (!tapOnTop(QStringLiteral("videoClose"))) return false;
  // The whole stack is compared, not just its top: nothing may be left below the menu.
  if (!session_.waitForRoutes({QStringLiteral("MenuRoute")})) return fail(QStringLiteral("closing the video left more than the menu"));
  changed(QStringLiteral("video_close"));
  if (!tapOnTop(QStringLiteral("menuEntry:MainRoute"))) return false;
  allOffAsked(session_.lastTouch());
  return session_.waitForRoutes({QStringLiteral("MainRoute")}) || fail(QStringLiteral("the menu did not lead home"));
}

bool KioskTour::goHome() {
  // Read once, before anything is touched. Closing the video leads to the menu, whose entry for
  // the main page is then touched below; a main screen with no section open finds no such entry
  // within 500 ms and is home already.
  const QString top = session_.routeNames().value(session_.routeNames().size() - 1);
  if (top == QLatin1String("VideoPlayerRoute")) {
    allOffAsked(session_.lastRouteChange());  // the attract loop's
    if (!tapOnTop(QStringLiteral("videoClose"))) return false;
  }
  // A main screen with a section open starts afresh through the menu.
  if (top == QLatin1String("MainRoute") && !onTop(QStringLiteral("firstSectionButton"), std::chrono::milliseconds(200)))
    if (!tapOnTop(QStringLiteral("menuButton"))) return false;
  if (onTop(QStringLiteral("menuEntry:MainRoute"), std::chrono::milliseconds(500))) {
    if (!tapOnTop(QStringLiteral("menuEntry:MainRoute"))) return false;
    allOffAsked(session_.lastTouch());
  }
  return session_.waitForTop(QStringLiteral("MainRoute")) || fail(QStringLiteral("the kiosk did not come home"));
}

bool KioskTour::round(int number, bool withVideo) {
  if (!session_.waitForTop(QStringLiteral("MainRoute"))) return fail(QStringLiteral("a round must start at home"));
  // The order is part of the tour: aboutPage() starts from the list searchList() leaves open, and
  // the others start from the main page. The first part to fail keeps the rest from running.
  const bool done = section(true, number) && section(false, number) && searchList(number) && aboutPage() &&
                    galleryPage(number) && (!withVideo || videoPage());
  // Counted after a failed round too, so shot() saves screens during the first round alone,
  // whatever `number` it was given.
  ++rounds_;
  return done;
}

}  // namespace tovak::bench
