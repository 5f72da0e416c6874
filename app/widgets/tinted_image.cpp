/*
 * Serves bundle pictures repainted in one colour: url() packs colour and asset name into an image
 * URL, and requestImage() unpacks that id, loads and scales the picture, then has tint() recolour
 * it.
 */
#include "widgets/tinted_image.h"

#include "log/log.h"
#include "services/asset_bundle.h"

#include <QPainter>

namespace tovak {

TintedImageProvider::TintedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedImageProvider::tint(const QImage& picture, const QColor& color) {
  QImage tinted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&tinted);
  // SourceIn scales the fill by the alpha already in the picture, which is why it was first
  // converted to a format with alpha.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(tinted.rect(), color);
  return tinted;
}

QImage TintedImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  // Only the first slash separates: "ff000000/assets/image/logo.png" gives #ff000000 and
  // "assets/image/logo.png".
  const qsizetype slash = id.indexOf(QLatin1Char('/'));
  const QColor color(QLatin1Char('#') + id.left(slash));
  const QString asset = id.mid(slash + 1);
  QImage picture(AssetBundle::path(asset));
  if (picture.isNull() || !color.isValid()) {
    qCWarning(lcApp).noquote() << "Cannot load the picture" << asset;
    return {};
  }
  if (requestedSize.isValid())
    picture = picture.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (size) *size = picture.size();
  return tint(picture, color);
}

QUrl TintedImage::url(const QString& assetName, const QColor& color) {
  return QUrl(QStringLiteral("image://%1/%2/%3")
                  .arg(QLatin1String(TintedImageProvider::kId), color.name(QColor::HexArgb).mid(1), assetName));
}

}  // namespace tovak
