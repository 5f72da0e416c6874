/*
 * Defines two blocs and two cubits, each with a state variant that has a single, empty
 * alternative. Any two such states compare equal, so an emitted state never differs from the one
 * already held. The blocs register a coroutine handler for their one event type in the
 * constructor, while the cubits add no method that emits.
 */
#pragma once

// Holders the root provides for the main screen's cards and menu but that
// no screen drives: they stay in their initial states (an event re-emits
// the initial state, which a holder never emits twice).

#include "state/bloc.h"
#include "state/state_holder.h"

#include <variant>

namespace tovak {

struct ShowInfoCardInitial {
  // With no members this is true for any two values; the comparison of the variant needs it.
  bool operator==(const ShowInfoCardInitial&) const = default;
};
using ShowInfoCardState = std::variant<ShowInfoCardInitial>;
struct ShowInfoEvent {};
using ShowInfoCardEvent = std::variant<ShowInfoEvent>;

class ShowInfoCardBloc : public Bloc<ShowInfoCardEvent, ShowInfoCardState> {
 public:
  // The handler is tied to the event by its type, so a further event needs its own struct, a place
  // in the variant and its own on call.
  ShowInfoCardBloc() : Bloc(ShowInfoCardInitial{}) { on<ShowInfoEvent>(&ShowInfoCardBloc::onShowInfo); }

 private:
  QCoro::Task<void> onShowInfo(ShowInfoEvent) {
    emit(ShowInfoCardInitial{});
    // Makes the function a coroutine; without it the body would end without returning the Task it
    // promises.
    co_return;
  }
};

struct ShowSectionInfoCardInitial {
  bool operator==(const ShowSectionInfoCardInitial&) const = default;
};
using ShowSectionInfoCardState = std::variant<ShowSectionInfoCardInitial>;
struct ShowSectionInfoEvent {};
using ShowSectionInfoCardEvent = std::variant<ShowSectionInfoEvent>;

// Built like ShowInfoCardBloc but with types of its own, because the scope is asked for its
// objects by type.
class ShowSectionInfoCardBloc : public Bloc<ShowSectionInfoCardEvent, ShowSectionInfoCardState> {
 public:
  ShowSectionInfoCardBloc() : Bloc(ShowSectionInfoCardInitial{}) {
    on<ShowSectionInfoEvent>(&ShowSectionInfoCardBloc::onShowSectionInfo);
  }

 private:
  QCoro::Task<void> onShowSectionInfo(ShowSectionInfoEvent) {
    emit(ShowSectionInfoCardInitial{});
    co_return;
  }
};

struct ShowMenuInitial {
  bool operator==(const ShowMenuInitial&) const = default;
};
using ShowMenuState = std::variant<ShowMenuInitial>;

class ShowMenuCubit : public Cubit<ShowMenuState> {
 public:
  ShowMenuCubit() : Cubit(ShowMenuInitial{}) {}
};

struct ServiceMessageInitial {
  bool operator==(const ServiceMessageInitial&) const = default;
};
using ServiceMessageState = std::variant<ServiceMessageInitial>;

// Kept apart from ShowMenuCubit for the same reason: one shared class could not be told apart in a
// lookup by type.
class ServiceMessageCubit : public Cubit<ServiceMessageState> {
 public:
  ServiceMessageCubit() : Cubit(ServiceMessageInitial{}) {}
};

}  // namespace tovak
