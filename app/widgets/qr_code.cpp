/*
 * Encodes a text with libqrencode and paints its dark modules onto a white image, which may come
 * out smaller than the side asked for.
 */
#include "widgets/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace tovak::qr_code {

QImage picture(const QString& text, int side) {
  const QByteArray utf8 = text.toUtf8();
  // Version 0 lets the library choose the smallest fitting size; the deleter frees the code on
  // every return.
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
  if (!code || code->width <= 0) return {};
  const int modules = code->width + 2 * kQuietModules;
  // A 21-module code is 29 with its quiet zone: side 300 gives 10 pixels a module and a 290-pixel
  // picture.
  const int pixels = side / modules;  // per module, whole
  if (pixels < 1) return {};
  QImage picture(modules * pixels, modules * pixels, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < code->width; ++y)
    for (int x = 0; x < code->width; ++x) {
      // The lowest bit of each byte: the module is dark.
      if (!(code->data[y * code->width + x] & 1)) continue;
      for (int dy = 0; dy < pixels; ++dy) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine((y + kQuietModules) * pixels + dy));
        std::fill_n(line + (x + kQuietModules) * pixels, pixels, qRgb(0, 0, 0));
      }
    }
  return picture;
}

}  // namespace tovak::qr_code
