#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tovak {

// The about page's paragraph: a fixed text around the district's name, which
// ships with the kiosk's assets ("assets/text/district_name.txt").
class AboutProjectText : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(AboutProject)
  QML_SINGLETON
  Q_PROPERTY(QString paragraph READ paragraph CONSTANT)

 public:
  static constexpr char kDistrictNameAsset[] = "assets/text/district_name.txt";

  explicit AboutProjectText(QString districtName, QObject* parent = nullptr);
  static AboutProjectText* create(QQmlEngine*, QJSEngine*);

  // The three pieces joined without separators.
  static QString paragraph(const QString& districtName);
  // The name from the bundle, without the file's closing line break; empty
  // (and logged) when the file cannot be read.
  static QString districtName();

  QString paragraph() const { return paragraph_; }

 private:
  QString paragraph_;
};

}  // namespace tovak
