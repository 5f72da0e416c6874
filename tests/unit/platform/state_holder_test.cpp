/*
 * Checks two kinds of state holder: a cubit, whose methods emit states directly, and a bloc, which
 * runs a coroutine handler for each added event. Emitting changes the current state at once, but
 * watchers are told later by the event loop, so the tests must let the loop run before they look
 * at what was heard. The tests also fix what happens around the end of a holder: cancelled
 * subscriptions, closing, and destruction while a delivery or a handler is still pending.
 */
#include "state/bloc.h"
#include "state/state_holder.h"

#include "support/event_loop.h"
#include "support/log_capture.h"

#include <QCoro/QCoroTimer>

#include <gtest/gtest.h>

#include <variant>

using namespace std::chrono_literals;

namespace tovak {
namespace {

// The defaulted comparison is needed because std::variant compares its alternatives, and the tests
// compare whole states.
struct Idle {
  bool operator==(const Idle&) const = default;
};
struct Counting {
  int value;
  bool operator==(const Counting&) const = default;
};
using CounterState = std::variant<Idle, Counting>;

// Offers emit through plain methods, so a test can produce any state when it chooses.
class CounterCubit : public Cubit<CounterState> {
 public:
  CounterCubit() : Cubit(Idle{}) {}
  void set(int value) { emit(Counting{value}); }
  void reset() { emit(Idle{}); }
};

TEST(CubitTest, WatchersGetEachNewStateAfterTheEmittingCallInOrder) {
  CounterCubit cubit;
  std::vector<CounterState> seen;
  auto subscription = cubit.watch([&](const CounterState& state) { seen.push_back(state); });

  cubit.set(1);
  EXPECT_EQ(cubit.state(), CounterState(Counting{1})) << "the current state changes at once";
  EXPECT_TRUE(seen.empty()) << "watchers hear of it only after the call has returned";
  cubit.set(2);
  cubit.reset();

  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen, (std::vector<CounterState>{Counting{1}, Counting{2}, Idle{}}));
}

TEST(CubitTest, AStateEqualToTheCurrentOneIsNotEmitted) {
  CounterCubit cubit;
  std::vector<CounterState> seen;
  auto subscription = cubit.watch([&](const CounterState& state) { seen.push_back(state); });

  cubit.reset();  // equal to the initial state
  cubit.set(5);
  cubit.set(5);
  cubit.set(6);
  // A fixed wait, because the point is that nothing more arrives. Waiting for two states would
  // return before a wrong third one could show up.
  test::spin(50ms);
  EXPECT_EQ(seen, (std::vector<CounterState>{Counting{5}, Counting{6}}));
}

TEST(CubitTest, CancelledWatchersAndClosedHoldersHearNothing) {
  CounterCubit cubit;
  int first = 0, second = 0;
  auto one = cubit.watch([&](const CounterState&) { ++first; });
  auto two = cubit.watch([&](const CounterState&) { ++second; });

  cubit.set(1);
  // The delivery for state 1 is already due but has not run, so cancelling must also stop
  // deliveries that are on their way.
  one.cancel();
  test::spin(30ms);
  EXPECT_EQ(first, 0) << "cancelled before the delivery ran";
  EXPECT_EQ(second, 1);

  cubit.close();
  cubit.set(2);
  test::spin(30ms);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(cubit.state(), CounterState(Counting{1})) << "a closed holder keeps its last state";
}

TEST(CubitTest, AHolderDestroyedBeforeDeliveryDropsItQuietly) {
  int heard = 0;
  // Declared outside the block so that it outlives the holder it belongs to.
  Subscription subscription;
  {
    auto cubit = std::make_shared<CounterCubit>();
    subscription = cubit->watch([&](const CounterState&) { ++heard; });
    // The delivery is still pending when the block ends and the last owner lets the cubit go.
    cubit->set(1);
  }
  test::spin(30ms);
  EXPECT_EQ(heard, 0);
  subscription.cancel();  // after its holder is gone: harmless
}

// An event-driven holder whose first event waits, to show handlers overlap.
struct Slow {
  int value;
};
struct Fast {
  int value;
};
struct Failing {};
using Event = std::variant<Slow, Fast, Failing>;

struct Log {
  std::vector<int> values;
  bool operator==(const Log&) const = default;
};

// Each handler records its start, waits, and then appends its value to the state. The different
// waits make the order of finishing differ from the order of adding.
class OrderBloc : public Bloc<Event, Log> {
 public:
  OrderBloc() : Bloc(Log{}) {
    // Ties one alternative of Event to its handler; add then picks the handler by the alternative
    // it is given.
    on<Slow>(&OrderBloc::onSlow);
    on<Fast>(&OrderBloc::onFast);
    on<Failing>(&OrderBloc::onFailing);
  }
  std::vector<std::string> started;

 private:
  // The event is taken by value so that the coroutine keeps its own copy across the wait. A
  // reference to a temporary such as Slow{1} would dangle by the time it resumes.
  QCoro::Task<void> onSlow(Slow event) {
    started.push_back("slow");
    co_await QCoro::sleepFor(80ms);
    append(event.value);
  }
  QCoro::Task<void> onFast(Fast event) {
    started.push_back("fast");
    co_await QCoro::sleepFor(5ms);
    append(event.value);
  }
  QCoro::Task<void> onFailing(Failing) {
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("server gone");
  }
  void append(int value) {
    // The state is read after the wait, not before it, so values added meanwhile are kept. With
    // Slow{1} and Fast{2}, the slow handler finds {2} and emits {2, 1}.
    Log next = state();
    next.values.push_back(value);
    emit(next);
  }
};

TEST(BlocTest, AHandlerStartsAtOnceEvenWhileAnEarlierOneStillWaits) {
  auto bloc = std::make_shared<OrderBloc>();
  std::vector<Log> seen;
  auto subscription = bloc->watch([&](const Log& state) { seen.push_back(state); });

  bloc->add(Slow{1});
  bloc->add(Fast{2});
  // The event loop has not run since the two calls, so add itself must run each handler up to its
  // first co_await.
  EXPECT_EQ(bloc->started, (std::vector<std::string>{"slow", "fast"})) << "both started before either finished";

  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[0].values, std::vector<int>{2}) << "the faster handler emits first";
  EXPECT_EQ(seen[1].values, (std::vector<int>{2, 1}));
}

TEST(BlocTest, AnEscapingErrorIsReportedAndTheHolderGoesOn) {
  test::LogCapture log;
  auto bloc = std::make_shared<OrderBloc>();
  bloc->add(Failing{});
  // The error is raised after a wait inside the handler, when add has long returned. It cannot
  // reach the caller, so the log is where it shows.
  ASSERT_TRUE(test::waitUntil([&] { return !log.messages("tovak.unhandled").isEmpty(); }));
  EXPECT_TRUE(log.messages("tovak.unhandled").first().contains("server gone"));

  bloc->add(Fast{3});
  ASSERT_TRUE(test::waitUntil([&] { return bloc->state().values == std::vector<int>{3}; }));
}

TEST(BlocTest, AHandlerOutlivingItsOwnerFinishesWithoutEmitting) {
  std::weak_ptr<OrderBloc> weak;
  {
    auto bloc = std::make_shared<OrderBloc>();
    weak = bloc;
    bloc->add(Slow{1});
    bloc->close();  // the screen that owned it went away
  }
  EXPECT_FALSE(weak.expired()) << "the waiting handler keeps the holder alive";
  // The handler needs about 80 ms to finish, then gives up the last reference. An owner that
  // stayed alive would make this wait fail.
  ASSERT_TRUE(test::waitUntil([&] { return weak.expired(); }));
}

}  // namespace
}  // namespace tovak
