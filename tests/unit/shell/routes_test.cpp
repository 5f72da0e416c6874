/*
 * Drives the real AppRouter without any pages on screen and reads back its route table and its
 * stack. The navigation cases perform the steps a visitor's taps would cause, then compare the
 * names left on the stack, so they fix which pages are kept for a way back and which are released.
 * The remaining tests cover the argument records: a route that needs one refuses to open without
 * it, and the record's fields reach the page while its key does not.
 */
#include "routers/app_router.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovak {
namespace {

// Keeps the table's order, so comparing the result checks the order of the routes as well as their
// names.
QStringList routeNames(const std::vector<RouteDefinition>& table) {
  QStringList names;
  for (const RouteDefinition& route : table) names << route.name;
  return names;
}

// The kiosk's eight routes, then the gallery's, which only GALLERY leads to.
TEST(AppRouterTest, HoldsTheEightRoutesInOrderThenTheGalleryAndStartsOnTheMainScreen) {
  AppRouter router;
  EXPECT_EQ(routeNames(router.routes()),
            (QStringList{"MainRoute", "SelectFlatRoute", "MenuRoute", "AboutProjectRoute", "CarouselRoute",
                         "VideoPlayerRoute", "ApartmentSelectionRoute", "ApartmentInfoRoute", "GalleryRoute"}));
  ASSERT_EQ(router.depth(), 1);
  EXPECT_EQ(router.topRouteName(), "MainRoute");
}

// A null second field stands for a route opened without its argument record. The refusal must come
// before the stack changes, which is why the depth is still 1 after three failed pushes.
TEST(AppRouterTest, RoutesWithArgumentRecordsCannotBeOpenedWithoutThem) {
  AppRouter router;
  for (const char* name : {"SelectFlatRoute", "ApartmentInfoRoute", "CarouselRoute"})
    EXPECT_THROW(router.push(PageRouteInfo{name, nullptr, {}, {}, {}}), MissingRouteArgumentError) << name;
  EXPECT_EQ(router.depth(), 1);
}

TEST(AppRouterTest, RouteObjectsCarryNoPathQueryOrFragment) {
  const PageRouteInfo route = SelectFlatRoute(SelectFlatRouteArgs(Sections::first, "73", 7, 12));
  EXPECT_EQ(route.name, "SelectFlatRoute");
  EXPECT_TRUE(route.pathParams.isEmpty());
  EXPECT_TRUE(route.queryParams.isEmpty());
  EXPECT_TRUE(route.fragment.isEmpty());
}

// Lists the bottom page first, so the last name is the page on screen.
QStringList stackNames(const Router& router) {
  QStringList names;
  for (const Router::Page& page : router.stack()) names << page.route.name;
  return names;
}

// The kiosk's roads: every page a control can still return to stays; the
// pages below one that only leads forward (main screen, search, about) go.
TEST(AppRouterTest, KeepsEveryPageAControlCanReturnToAndReleasesTheRest) {
  // The case table below captures these two by reference, so they must be declared before it and
  // outlive it.
  const SelectFlatRouteArgs floor(Sections::first, "1086-7", 7, 10);
  const ApartmentInfoRouteArgs flat("15");
  struct Case {
    const char* name;
    std::function<void(AppRouter&)> steps;
    // The whole stack expected after the steps, bottom page first.
    QStringList left;
  };
  const std::vector<Case> cases = {
      {"the card below a menu, over the floor plan",
       [&](AppRouter& r) {
         r.push(SelectFlatRoute(floor));
         r.push(ApartmentInfoRoute(flat));
         r.push(MenuRoute());
       },
       {"MainRoute", "SelectFlatRoute", "ApartmentInfoRoute", "MenuRoute"}},
      {"a menu entry in place of that menu",
       [&](AppRouter& r) {
         // The three pushes leave four pages with the menu on top. Replacing the menu with the
         // about page, which only leads forward, also releases the main screen, the floor plan and
         // the card, so one page is left out of four.
         r.push(SelectFlatRoute(floor));
         r.push(ApartmentInfoRoute(flat));
         r.push(MenuRoute());
         r.replace(AboutProjectRoute());
       },
       {"AboutProjectRoute"}},
      {"the search from the menu, a card and back",
       [&](AppRouter& r) {
         // The search takes the menu's place and releases the main screen. The card is then pushed
         // over the search, which stays because the card's close returns to it.
         r.push(MenuRoute());
         r.replace(ApartmentSelectionRoute());
         r.push(ApartmentInfoRoute(flat));
         EXPECT_EQ(stackNames(r), (QStringList{"ApartmentSelectionRoute", "ApartmentInfoRoute"}));
         r.forcePop();
       },
       {"ApartmentSelectionRoute"}},
      {"the floor plan's logo",
       [&](AppRouter& r) {
         r.push(SelectFlatRoute(floor));
         // Ends with a single MainRoute: the one at the bottom is released and not left under the
         // new one.
         r.replace(MainRoute());
       },
       {"MainRoute"}},
      {"the carousel, whose close leads back",
       [&](AppRouter& r) { r.push(CarouselRoute(CarouselRouteArgs("Галерея", {}))); },
       {"MainRoute", "CarouselRoute"}},
      {"the gallery from the menu, a series over it and its close",
       [&](AppRouter& r) {
         // The gallery clears what was below it, but a series opened from it is a push, so the
         // gallery is still there when back() closes the carousel.
         r.push(MenuRoute());
         r.replace(GalleryRoute());
         r.push(CarouselRoute(CarouselRouteArgs("Архитектура", {"a.png"}, "architecture")));
         EXPECT_EQ(stackNames(r), (QStringList{"GalleryRoute", "CarouselRoute"}));
         r.back();
       },
       {"GalleryRoute"}},
  };
  // A fresh router for each case, so no stack carries over; the trace puts the case's name into a
  // failure message, including one from a check inside its steps.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppRouter router;
    c.steps(router);
    EXPECT_EQ(stackNames(router), c.left);
  }
}

// A key that was not given is printed as null, not left out.
TEST(RouteArgsTest, TextFormsListTheFieldsInOrder) {
  EXPECT_EQ(SelectFlatRouteArgs(Sections::second, "3f1a-77", 7, 12).toString(),
            "SelectFlatRouteArgs{key: null, sections: Sections.second, idFloor: 3f1a-77, numberFlat: 7, flatCount: "
            "12}");
  EXPECT_EQ(ApartmentInfoRouteArgs("48211").toString(), "ApartmentInfoRouteArgs{key: null, flatId: 48211}");
  EXPECT_EQ(ApartmentInfoRouteArgs("5", QString("k")).toString(), "ApartmentInfoRouteArgs{key: k, flatId: 5}");
}

// What a page is opened with: exactly the fields it takes, unchanged, and
// never the key.
TEST(RouteArgsTest, ThePageReceivesItsArgumentsUnchangedAndNoKey) {
  // The enumerator travels as its number, 1 for second and 0 for first, and the counts as 64-bit
  // integers. Comparing the whole map proves that the key "k" is not passed on.
  EXPECT_EQ(SelectFlatRouteArgs(Sections::second, "id-9", 9, 13, QString("k")).toPageProperties(),
            (QVariantMap{{"sections", 1},
                         {"idFloor", "id-9"},
                         {"numberFlat", QVariant::fromValue<qint64>(9)},
                         {"flatCount", QVariant::fromValue<qint64>(13)}}));
  EXPECT_EQ(SelectFlatRouteArgs(Sections::first, "x", 2, 0).toPageProperties().value("sections"), 0);
  EXPECT_EQ(ApartmentInfoRouteArgs("48211", QString("k")).toPageProperties(), (QVariantMap{{"flatId", "48211"}}));
}

}  // namespace
}  // namespace tovak
