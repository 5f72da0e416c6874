/*
 * Picks up the visit log once the component is complete; without one, choices go unrecorded.
 */
#include "main_screen_state.h"

#include "app_context.h"
#include "scope/service_scope.h"

namespace tovak {

void MainScreenState::componentComplete() {
  if (ServiceScope& scope = AppContext::of(this).scope(); scope.provides<VisitLog>()) visitLog_ = scope.get<VisitLog>();
}

}  // namespace tovak
