/*
 * Checks a container that builds services on demand: a factory is registered per type, the first
 * lookup runs it, and later lookups return the same object. The sample services write their names
 * into a shared list as they are constructed, so the tests can see what was built and in which
 * order. Further tests cover child scopes that fall back on a parent, factories that fail, and
 * types nobody registered.
 */
#include "scope/service_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak {
namespace {

// Shared by all tests in the file, so SetUp empties it before each one.
std::vector<std::string> built;

struct Repository {
  Repository() { built.push_back("Repository"); }
};
struct Holder {
  explicit Holder(std::shared_ptr<Repository> repository) : repository(std::move(repository)) {
    built.push_back("Holder");
  }
  std::shared_ptr<Repository> repository;
};
struct NeverLookedUp {
  NeverLookedUp() { built.push_back("NeverLookedUp"); }
};

class ServiceScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    built.clear();
    scope.provide<Repository>([](ServiceScope&) { return std::make_shared<Repository>(); });
    // The factory fetches its dependency from the scope it is handed. Looking up Holder thus
    // builds Repository first, and Holder shares the instance that the scope gives to others.
    scope.provide<Holder>([](ServiceScope& s) { return std::make_shared<Holder>(s.get<Repository>()); });
    scope.provide<NeverLookedUp>([](ServiceScope&) { return std::make_shared<NeverLookedUp>(); });
  }
  ServiceScope scope;
};

TEST_F(ServiceScopeTest, NothingIsBuiltUntilItsFirstLookupAndThenOnlyOnce) {
  EXPECT_TRUE(built.empty());
  auto holder = scope.get<Holder>();
  EXPECT_EQ(built, (std::vector<std::string>{"Repository", "Holder"})) << "built with what it depends on";
  EXPECT_EQ(scope.get<Holder>(), holder);
  EXPECT_EQ(scope.get<Repository>(), holder->repository);
  EXPECT_FALSE(scope.isCreated<NeverLookedUp>());
  EXPECT_EQ(built.size(), 2u);
}

TEST_F(ServiceScopeTest, KeepsTheRegistrationOrder) {
  // The order follows the provide calls and needs no service to have been built.
  EXPECT_EQ(scope.registrationOrder(),
            (std::vector<std::type_index>{typeid(Repository), typeid(Holder), typeid(NeverLookedUp)}));
}

TEST_F(ServiceScopeTest, AChildScopeAnswersForItsOwnTypesAndAsksItsParentForTheRest) {
  ServiceScope screen(&scope);
  // Given a Repository of its own, so that the next lookups can tell the private objects from the
  // parent's.
  auto privateHolder = std::make_shared<Holder>(std::make_shared<Repository>());
  screen.provideValue<Holder>(privateHolder);
  EXPECT_EQ(screen.get<Holder>(), privateHolder);
  // The child has no Repository registered, so both calls must end at the one instance the parent
  // holds.
  EXPECT_EQ(screen.get<Repository>(), scope.get<Repository>());
  EXPECT_FALSE(scope.isCreated<Holder>()) << "the shared holder was never needed";
}

TEST_F(ServiceScopeTest, AFailedCreationLeavesNothingAndTheNextLookupTriesAgain) {
  int attempts = 0;
  struct Port {};
  scope.provide<Port>([&](ServiceScope&) -> std::shared_ptr<Port> {
    // Only the first attempt throws. A scope that remembered the failure, or stored a null result,
    // would not reach the second attempt.
    if (++attempts == 1) throw std::runtime_error("port settings refused");
    return std::make_shared<Port>();
  });
  EXPECT_THROW(scope.get<Port>(), std::runtime_error);
  EXPECT_FALSE(scope.isCreated<Port>());
  EXPECT_NE(scope.get<Port>(), nullptr);
  EXPECT_EQ(attempts, 2);
}

TEST_F(ServiceScopeTest, LookingUpAnUnregisteredTypeRaises) {
  struct Unknown {};
  EXPECT_FALSE(scope.provides<Unknown>());
  // Unlike a failing factory, whose own exception comes through, a type without any registration
  // has its own error type.
  EXPECT_THROW(scope.get<Unknown>(), ProviderNotFoundError);
}

TEST_F(ServiceScopeTest, ProvidesAnswersForTheScopeAndTheScopesItAsksWithoutBuildingAnything) {
  ServiceScope screen(&scope);
  struct ScreenOnly {};
  screen.provideValue(std::make_shared<ScreenOnly>());
  EXPECT_TRUE(screen.provides<Holder>()) << "registered by the parent";
  EXPECT_TRUE(screen.provides<ScreenOnly>());
  EXPECT_FALSE(scope.provides<ScreenOnly>()) << "a parent does not ask its children";
  EXPECT_TRUE(built.empty());
}

}  // namespace
}  // namespace tovak
