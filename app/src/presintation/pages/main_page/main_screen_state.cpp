#include "main_screen_state.h"

#include "app_context.h"
#include "scope/service_scope.h"

namespace tovak {

void MainScreenState::componentComplete() { visitLog_ = AppContext::of(this).scope().get<VisitLog>(); }

}  // namespace tovak
