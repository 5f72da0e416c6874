#pragma once

#include "src/presintation/shared/pictures_model.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

class VisitLog;

// The carousel's series and which of its pictures shows: its counter and
// which arrows it offers (none past either end). A gallery's series (one with a name) has
// each picture it shows recorded in the visit log.
class CarouselState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QStringList images READ images WRITE setImages NOTIFY imagesChanged)
  Q_PROPERTY(QString series READ series WRITE setSeries NOTIFY seriesChanged)
  Q_PROPERTY(PicturesModel* pictures READ pictures CONSTANT)
  Q_PROPERTY(int current READ current NOTIFY currentChanged)
  Q_PROPERTY(QString counter READ counter NOTIFY currentChanged)
  Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY currentChanged)
  Q_PROPERTY(bool hasNext READ hasNext NOTIFY currentChanged)

 public:
  using QObject::QObject;

  const QStringList& images() const { return images_; }
  void setImages(const QStringList& images);
  const QString& series() const { return series_; }
  void setSeries(const QString& series);
  PicturesModel* pictures() { return &pictures_; }

  int current() const { return current_; }
  // "3 / 13"; empty without pictures.
  QString counter() const;
  bool hasPrevious() const { return current_ > 0; }
  bool hasNext() const { return current_ + 1 < images_.size(); }

  // The picture at `index` shows (a swipe or an arrow brought it); one
  // outside the series is ignored.
  Q_INVOKABLE void show(int index);

  // The visit log that records a gallery's pictures; none: nothing recorded.
  void setVisitLog(std::shared_ptr<VisitLog> visitLog);

  void classBegin() override {}
  // In a window: the root's visit log, when VISIT_LOG is on.
  void componentComplete() override;

 Q_SIGNALS:
  void imagesChanged();
  void seriesChanged();
  void currentChanged();

 private:
  void recordShown();

  QStringList images_;
  QString series_;
  PicturesModel pictures_;
  int current_ = 0;
  int recorded_ = -1;  // the picture recorded last
  std::shared_ptr<VisitLog> visitLog_;
};

}  // namespace tovak
