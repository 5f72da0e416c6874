/*
 * Checks a router that is both a stack of pages and a Qt item model: push, replace, replaceAll,
 * back and pop change the stack, and results are read from stack() and through data() with the
 * model's roles. The first fixture has a route that requires arguments and pages that keep those
 * below them. The second adds routes with no way down, where a push or replace also releases the
 * pages underneath. Page keys, not names, tell whether a page survived a change or was built anew.
 * GoogleTest builds a new fixture for each test, so each one begins with only the initial page.
 */
#include "router/router.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tovak {
namespace {

// The map from toPageProperties is what RouteArgsRole is expected to give back: NumberArgs(7) on a
// page is read as 7 under the key "number".
struct NumberArgs final : RouteArgs {
  explicit NumberArgs(int number) : number(number) {}
  int number;
  QString toString() const override { return QStringLiteral("NumberArgs{number: %1}").arg(number); }
  QVariantMap toPageProperties() const override { return {{QStringLiteral("number"), number}}; }
};

// Leaving out args gives a null pointer, which is how the tests ask for a route without its
// required arguments.
PageRouteInfo route(const QString& name, std::shared_ptr<const RouteArgs> args = nullptr) {
  return PageRouteInfo{name, std::move(args), {}, {}, {}};
}

// Lists names from the bottom page to the top one. Two pages of the same route look alike here, so
// tests that care which page it is compare keys as well.
QStringList names(const Router& router) {
  QStringList result;
  for (const Router::Page& page : router.stack()) result << page.route.name;
  return result;
}

class RouterTest : public ::testing::Test {
 protected:
  // The true on "Detail" makes its arguments mandatory: pushing it with none raises
  // MissingRouteArgumentError. The field that the releasing fixture sets to false is left out
  // here, and pages below a new one stay.
  Router router{{{"Home", QUrl("qrc:/Home.qml"), false},
                 {"Detail", QUrl("qrc:/Detail.qml"), true},
                 {"Menu", QUrl("qrc:/Menu.qml"), false}},
                route("Home")};
};

TEST_F(RouterTest, StartsWithExactlyTheInitialPage) {
  EXPECT_EQ(names(router), QStringList{"Home"});
  EXPECT_EQ(router.rowCount(), 1);
  EXPECT_TRUE(router.data(router.index(0), Router::IsTopRole).toBool());
}

TEST_F(RouterTest, PushKeepsThePagesBelowAliveAndCarriesTheArguments) {
  const int homeKey = router.stack().front().key;
  router.push(route("Detail", std::make_shared<NumberArgs>(7)));
  router.push(route("Menu"));
  EXPECT_EQ(names(router), (QStringList{"Home", "Detail", "Menu"}));
  EXPECT_EQ(router.stack().front().key, homeKey) << "the same page, not a rebuilt one";
  EXPECT_EQ(router.data(router.index(1), Router::RouteArgsRole).toMap().value("number").toInt(), 7);
  EXPECT_FALSE(router.data(router.index(1), Router::IsTopRole).toBool());
}

TEST_F(RouterTest, ReplaceSwapsOnlyTheTopPage) {
  router.push(route("Detail", std::make_shared<NumberArgs>(1)));
  router.push(route("Menu"));
  router.replace(route("Home"));
  EXPECT_EQ(names(router), (QStringList{"Home", "Detail", "Home"}));
  EXPECT_NE(router.stack().front().key, router.stack().back().key) << "a second copy is a new page";
}

TEST_F(RouterTest, ReplaceAllLeavesOnlyTheGivenPagesAndBackThenDoesNothing) {
  router.push(route("Menu"));
  router.replaceAll({route("Menu")});
  EXPECT_EQ(names(router), QStringList{"Menu"});
  EXPECT_FALSE(router.back());
  EXPECT_EQ(names(router), QStringList{"Menu"});
  // An empty list is refused because the stack must keep at least one page.
  EXPECT_THROW(router.replaceAll({}), std::invalid_argument);
}

TEST_F(RouterTest, BackReturnsToThePageShownBeforeFollowingReplacements) {
  router.push(route("Detail", std::make_shared<NumberArgs>(3)));
  router.push(route("Menu"));
  router.replace(route("Home"));  // a menu entry replaced the menu
  // The stack is Home, Detail, Home at this point, since the replacement took the menu's place.
  // Going back therefore shows Detail, not Menu.
  EXPECT_TRUE(router.back());
  EXPECT_EQ(names(router), (QStringList{"Home", "Detail"}));
  EXPECT_TRUE(router.back());
  EXPECT_FALSE(router.back()) << "no earlier entry";
  EXPECT_EQ(names(router), QStringList{"Home"});
}

TEST_F(RouterTest, PlainRemovalRespectsARefusingPageTheForcedOneDoesNot) {
  router.push(route("Menu"));
  // The refusal is tied to the key of this one page, not to its route name.
  router.setRefusesRemoval(router.stack().back().key, true);
  EXPECT_FALSE(router.pop());
  EXPECT_EQ(router.depth(), 2);
  EXPECT_TRUE(router.forcePop());
  EXPECT_EQ(names(router), QStringList{"Home"});
  EXPECT_FALSE(router.forcePop()) << "the last page always stays";
}

TEST_F(RouterTest, ARouteThatCannotBeBuiltLeavesTheStackAsItWas) {
  QSignalSpy changes(&router, &Router::depthChanged);
  EXPECT_THROW(router.push(route("Detail")), MissingRouteArgumentError);
  EXPECT_THROW(router.replace(route("Detail")), MissingRouteArgumentError);
  EXPECT_THROW(router.push(route("Nowhere")), UnknownRouteError);
  // "Menu" alone could be built, so this needs the whole list to be checked before the stack
  // changes. Otherwise Home would already be gone when "Detail" raises.
  EXPECT_THROW(router.replaceAll({route("Menu"), route("Detail")}), MissingRouteArgumentError);
  EXPECT_EQ(names(router), QStringList{"Home"});
  // Comparing names would miss a change that was made and then undone; the silent signal rules out
  // a change of depth in between.
  EXPECT_EQ(changes.count(), 0);
}

// "Start" and "Forward" have no control down to the page below them; "Detail"
// and "Menu" have one.
class ReleasingRouterTest : public ::testing::Test {
 protected:
  // The last flag tells whether a page has a way down. Here it decides what is released, while the
  // argument flag is false throughout so that every route can be built from its name alone.
  Router router{{{"Start", QUrl("qrc:/Start.qml"), false, false},
                 {"Forward", QUrl("qrc:/Forward.qml"), false, false},
                 {"Detail", QUrl("qrc:/Detail.qml"), false, true},
                 {"Menu", QUrl("qrc:/Menu.qml"), false, true}},
                route("Start")};
};

// When a page with no way down arrives on top, the pages below it go. With Detail, Forward, Menu
// pushed on Start, Forward drops Start and Detail, and Menu then settles above it, leaving
// Forward, Menu. Taking a page off releases nothing, even when it uncovers Start.
TEST_F(ReleasingRouterTest, PagesBelowOneWithNoWayDownAreReleasedAndEveryReachablePageStays) {
  struct Step {
    enum Operation { Push, Replace, Pop } operation;
    const char* route;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    QStringList left;
  };
  const std::vector<Case> cases = {
      {"a way down from each page keeps them all", {{Step::Push, "Detail"}, {Step::Push, "Detail"}, {Step::Push, "Menu"}},
       {"Start", "Detail", "Detail", "Menu"}},
      {"an entry in place of the menu", {{Step::Push, "Menu"}, {Step::Replace, "Forward"}}, {"Forward"}},
      {"the start again in place of the menu above details",
       {{Step::Push, "Detail"}, {Step::Push, "Menu"}, {Step::Replace, "Start"}},
       {"Start"}},
      {"pushed without a way down", {{Step::Push, "Detail"}, {Step::Push, "Forward"}, {Step::Push, "Menu"}},
       {"Forward", "Menu"}},
      {"a removal releases nothing", {{Step::Push, "Menu"}, {Step::Replace, "Detail"}, {Step::Pop, ""}}, {"Start"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one router, so each must begin by dropping what the previous case left.
    router.replaceAll({route("Start")});
    for (const Step& step : c.steps) {
      if (step.operation == Step::Push) router.push(route(step.route));
      if (step.operation == Step::Replace) router.replace(route(step.route));
      // The route text of a Pop step is not read.
      if (step.operation == Step::Pop) router.pop();
    }
    EXPECT_EQ(names(router), c.left);
    EXPECT_EQ(router.rowCount(), c.left.size());
    EXPECT_TRUE(router.data(router.index(router.rowCount() - 1), Router::IsTopRole).toBool());
  }
}

// The view drops a page's element when its row goes: the released rows must
// leave the model, and the pages that stay must be the same pages.
TEST_F(ReleasingRouterTest, TheReleasedRowsLeaveTheModelAndThePagesThatStayAreTheSame) {
  router.push(route("Detail"));
  router.push(route("Menu"));
  // Attached after the two pushes, so it records only the removals caused by the replace.
  QSignalSpy removed(&router, &Router::rowsRemoved);
  router.replace(route("Forward"));
  const int forwardKey = router.stack().back().key;
  ASSERT_EQ(removed.count(), 2) << "the menu replaced, then the two pages below it released";
  // The arguments of rowsRemoved are parent, first and last. Rows 0 to 1 going in one signal are
  // Start and Detail, which leaves Forward as row 0.
  EXPECT_EQ(removed.at(1).at(1).toInt(), 0);
  EXPECT_EQ(removed.at(1).at(2).toInt(), 1);
  EXPECT_EQ(router.data(router.index(0), Router::RouteNameRole).toString(), "Forward");

  router.push(route("Detail"));
  router.push(route("Menu"));
  EXPECT_TRUE(router.back());
  EXPECT_TRUE(router.pop());
  EXPECT_EQ(names(router), QStringList{"Forward"});
  // An unchanged key shows that Forward stayed in place while pages above it came and went.
  EXPECT_EQ(router.stack().front().key, forwardKey);
  EXPECT_FALSE(router.back()) << "nothing below";
}

}  // namespace
}  // namespace tovak
