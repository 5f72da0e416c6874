#pragma once

#include "scope/service_scope.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace tovak {

class AnswersAhead;
class ColorLightCubit;
class Router;
class VisitLog;
class WritePortCommandCubit;

// What the kiosk's frame does on a touch: the logo, the title bar's menu
// button, the menu's entries and its close button.
class MenuActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  MenuActions(ServiceScope& scope, Router& router);
  static MenuActions* create(QQmlEngine* engine, QJSEngine*);

  // The logo: the main screen in place of the current page; the model's
  // lamps stay as they are.
  Q_INVOKABLE void goHome();
  // The menu buttons: the menu on top of the current page.
  Q_INVOKABLE void openMenu();
  // A menu entry: its page in place of the menu, then the colour light reset
  // and all lamps off. The gallery's entry only with the gallery on.
  Q_INVOKABLE void openEntry(const QString& routeName);
  // The menu's close button: all lamps off, then back to the page before.
  Q_INVOKABLE void closeMenu();

 private:
  ServiceScope::Lazy<ColorLightCubit> colorLight_;
  ServiceScope::Lazy<WritePortCommandCubit> lighting_;
  std::shared_ptr<VisitLog> visitLog_;  // none when VISIT_LOG is off
  std::shared_ptr<AnswersAhead> ahead_;  // none when ANSWERS_AHEAD is off
  bool withGallery_;                    // GALLERY
  Router& router_;
};

}  // namespace tovak
