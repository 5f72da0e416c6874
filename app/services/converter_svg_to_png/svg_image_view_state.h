#pragma once

#include "convert_svg_bloc.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tovak {

// The state of one plan view (SvgImageView): its own conversion holder,
// created with the view and closed with it. Every build of the view (its
// creation, and a new address) asks for a conversion; `svg` follows the
// holder's state and is empty until one has succeeded.
class SvgImageViewState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  Q_PROPERTY(QString svg READ svg NOTIFY svgChanged)

 public:
  explicit SvgImageViewState(QObject* parent = nullptr);
  ~SvgImageViewState() override;

  const QString& url() const { return url_; }
  void setUrl(const QString& url);
  QString svg() const;

  void classBegin() override {}
  void componentComplete() override;

 Q_SIGNALS:
  void urlChanged();
  void svgChanged();
  // The server has the plan no more (404, 410).
  void gone();

 private:
  void request();

  QString url_;
  bool complete_ = false;
  std::shared_ptr<ConvertSvgBloc> bloc_;
  Subscription subscription_;
};

}  // namespace tovak
