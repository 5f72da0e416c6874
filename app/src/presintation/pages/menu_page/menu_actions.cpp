/*
 * Turns touches on the frame and the menu into router moves, and some of them into lamp commands
 * and visit log entries as well. The menu is pushed over the current page, so closing it can go
 * back, while an entry's page replaces it. Whether the optional services exist is settled once, at
 * construction, and later calls rely on that answer.
 */
#include "menu_actions.h"

#include "app_context.h"
#include "log/log.h"
#include "routers/app_router.h"
#include "scope/service_scope.h"
#include "services/answers_ahead/answers_ahead.h"
#include "services/com_port_commands/color_light_cubit.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/gallery/gallery.h"
#include "services/visit_log/visit_log.h"

#include <QQmlEngine>

namespace tovak {

// get is called only after provides has said yes; an absent service leaves a null pointer, which
// each use checks first.
MenuActions::MenuActions(ServiceScope& scope, Router& router)
    : colorLight_(scope.lazy<ColorLightCubit>()), lighting_(scope.lazy<WritePortCommandCubit>()),
      visitLog_(scope.provides<VisitLog>() ? scope.get<VisitLog>() : nullptr),
      ahead_(scope.provides<AnswersAhead>() ? scope.get<AnswersAhead>() : nullptr),
      withGallery_(scope.provides<Gallery>()),
      router_(router) {}

// The QML engine calls this for the singleton and owns the result. The router is held by
// reference, so it has to outlive the object.
MenuActions* MenuActions::create(QQmlEngine* engine, QJSEngine*) {
  AppContext& context = AppContext::of(engine);
  return new MenuActions(context.scope(), context.router());
}

void MenuActions::goHome() { router_.replace(MainRoute()); }

void MenuActions::openMenu() {
  router_.push(MenuRoute());
  // The search list is the menu's likeliest next step.
  if (ahead_) ahead_->menuOpened();
}

void MenuActions::openEntry(const QString& routeName) {
  if (routeName == QLatin1String("MainRoute"))
    router_.replace(MainRoute());
  else if (routeName == QLatin1String("ApartmentSelectionRoute"))
    router_.replace(ApartmentSelectionRoute());
  else if (routeName == QLatin1String("AboutProjectRoute")) {
    router_.replace(AboutProjectRoute());
    if (visitLog_) visitLog_->aboutPageOpened();
  } else if (routeName == QLatin1String("GalleryRoute") && withGallery_) {
    router_.replace(GalleryRoute());
    if (visitLog_) visitLog_->galleryPageShown();
  } else {
    // Reached by unknown names and by GalleryRoute without the gallery; the return leaves both the
    // page and the lamps untouched.
    qCWarning(lcApp).noquote() << "The menu has no entry for the route" << routeName;
    return;
  }
  colorLight_->changeColorLight(-1);
  lighting_->writeCommandDisableEnableAllInPort();
}

void MenuActions::closeMenu() {
  lighting_->writeCommandDisableEnableAllInPort();
  router_.back();
}

}  // namespace tovak
