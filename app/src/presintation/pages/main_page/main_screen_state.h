#pragma once

#include "default_state.h"
#include "services/visit_log/visit_log.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

// The main screen's section choice and what each choice shows.
class MainScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString choice READ choiceText NOTIFY choiceChanged)
  Q_PROPERTY(bool firstSectionShaded READ firstSectionShaded NOTIFY choiceChanged)
  Q_PROPERTY(bool secondSectionShaded READ secondSectionShaded NOTIFY choiceChanged)
  Q_PROPERTY(bool firstSectionButtonShown READ firstSectionButtonShown NOTIFY choiceChanged)
  Q_PROPERTY(bool secondSectionButtonShown READ secondSectionButtonShown NOTIFY choiceChanged)
  Q_PROPERTY(bool firstSectionShown READ firstSectionShown NOTIFY choiceChanged)
  Q_PROPERTY(bool secondSectionShown READ secondSectionShown NOTIFY choiceChanged)

 public:
  using QObject::QObject;

  DefaultState choice() const { return choice_; }
  QString choiceText() const { return toString(choice_); }

  // "СЕКЦИЯ 1" chooses the first section (drawn on the right), "СЕКЦИЯ 2" the second.
  Q_INVOKABLE void chooseFirstSection() { setChoice(DefaultState::right); }
  Q_INVOKABLE void chooseSecondSection() { setChoice(DefaultState::left); }

  // The other section is shaded while one is chosen.
  bool firstSectionShaded() const { return choice_ == DefaultState::left; }
  bool secondSectionShaded() const { return choice_ == DefaultState::right; }
  // A section's button stays while its section is not the chosen one.
  bool firstSectionButtonShown() const { return choice_ != DefaultState::right; }
  bool secondSectionButtonShown() const { return choice_ != DefaultState::left; }
  // The chosen section's floor overlay and card.
  bool firstSectionShown() const { return choice_ == DefaultState::right; }
  bool secondSectionShown() const { return choice_ == DefaultState::left; }

  void classBegin() override {}
  // In a window: the root's visit log records the choices.
  void componentComplete() override;

 Q_SIGNALS:
  void choiceChanged();

 private:
  void setChoice(DefaultState choice) {
    if (choice == choice_) return;
    choice_ = choice;
    if (visitLog_) visitLog_->sectionChosen(choice_ == DefaultState::right ? Sections::first : Sections::second);
    Q_EMIT choiceChanged();
  }

  DefaultState choice_ = DefaultState::nofing;
  std::shared_ptr<VisitLog> visitLog_;
};

}  // namespace tovak
