// The file format of the stored plan drawings, chosen by measurement: for
// the demo's plans drawn at the card's size, each format's size on disk and
// its decode time (what a card waits for), against reading the raw pixels.
//
//   store_format

#include "catalogue.h"
#include "plans.h"

#include "services/converter_svg_to_png/converter_svg_to_png.h"
#include "services/converter_svg_to_png/plan_drawing_options.h"
#include "svg/rsvg_drawing.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// `decode` is given the picture's size because raw and zstd bytes hold pixels alone; the PNG
// entries ignore it, their files carrying their own.
struct Format {
  const char* name;
  std::function<QByteArray(const QImage&)> encode;
  std::function<QImage(const QByteArray&, QSize)> decode;
};

// ZSTD_compressBound is the worst case for this input, so one call has room enough; the array is
// then cut to the bytes really written.
QByteArray zstdEncode(const QImage& picture, int level) {
  const auto* bits = reinterpret_cast<const char*>(picture.constBits());
  QByteArray out(static_cast<qsizetype>(ZSTD_compressBound(picture.sizeInBytes())), Qt::Uninitialized);
  const std::size_t size = ZSTD_compress(out.data(), out.size(), bits, picture.sizeInBytes(), level);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

// `size` must be that of the encoded picture. At four bytes a pixel the rows have no padding, so
// the pixels fall back into the same places.
QImage zstdDecode(const QByteArray& bytes, QSize size) {
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  ZSTD_decompress(picture.bits(), picture.sizeInBytes(), bytes.constData(), bytes.size());
  return picture;
}

// PNG is lossless, so `quality` only trades file size against effort: -1 takes Qt's default, 100
// the least compression.
QByteArray qtEncode(const QImage& picture, const char* format, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(picture);
  return out;
}

// PNG keeps colours unpremultiplied, so the conversion back is part of what a reader waits for and
// is timed with the decoding.
QImage qtDecode(const QByteArray& bytes) {
  QImage picture = QImage::fromData(bytes);
  return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Takes a copy, so the caller's order stays. The list must not be empty; of 120 times it returns
// the one at index 60, the upper of the middle two.
double medianMs(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QSize card = tovak::cardPlanBox();
  const tovak::demo::Catalogue catalogue;
  std::vector<QImage> pictures;
  for (const tovak::demo::Apartment& apartment : catalogue.apartments()) {
    if (apartment.sold || pictures.size() >= 8) continue;
    const QByteArray restyled =
        tovak::ConverterSvgToPng::restyle(QByteArray::fromStdString(tovak::demo::apartmentPlan(apartment))).svg;
    const tovak::SvgDrawing drawing =
        tovak::drawSvg(std::string_view(restyled.constData(), restyled.size()), card.width(), card.height());
    // This image only borrows the pixels of `drawing`, which ends with this turn of the loop; the
    // copy stored below owns its own.
    QImage picture(reinterpret_cast<const uchar*>(drawing.pixels.data()), drawing.width, drawing.height,
                   QImage::Format_ARGB32_Premultiplied);
    pictures.push_back(picture.copy());
  }

  // The raw entry must stay first: its median becomes the baseline for the others.
  const std::vector<Format> formats{
      {"raw pixels", [](const QImage& p) { return QByteArray(reinterpret_cast<const char*>(p.constBits()), p.sizeInBytes()); },
       [](const QByteArray& b, QSize s) {
         QImage picture(s, QImage::Format_ARGB32_Premultiplied);
         std::memcpy(picture.bits(), b.constData(), static_cast<std::size_t>(b.size()));
         return picture;
       }},
      {"zstd level 1", [](const QImage& p) { return zstdEncode(p, 1); }, zstdDecode},
      {"zstd level 3", [](const QImage& p) { return zstdEncode(p, 3); }, zstdDecode},
      {"zstd level 9", [](const QImage& p) { return zstdEncode(p, 9); }, zstdDecode},
      {"png (Qt, default)", [](const QImage& p) { return qtEncode(p, "png", -1); },
       [](const QByteArray& b, QSize) { return qtDecode(b); }},
      {"png (Qt, fastest)", [](const QImage& p) { return qtEncode(p, "png", 100); },
       [](const QByteArray& b, QSize) { return qtDecode(b); }},
  };
  double rawMs = 0;
  for (const Format& format : formats) {
    double bytes = 0;
    std::vector<double> times;
    for (const QImage& picture : pictures) {
      // Encoding happens once a picture and outside the clock, since only decoding is compared by
      // time.
      const QByteArray encoded = format.encode(picture);
      bytes += static_cast<double>(encoded.size());
      for (int repeat = 0; repeat < 15; ++repeat) {
        QElapsedTimer clock;
        clock.start();
        const QImage decoded = format.decode(encoded, picture.size());
        // The clock is read before the comparison below, so that checking the pixels adds nothing
        // to the time.
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (decoded != picture) std::printf("%s: the picture did not come back whole\n", format.name);
      }
    }
    const double decode = medianMs(times);
    // Only the first format finds zero here, so its own ratio is 1.0; a later one at 1.5 ms
    // against a raw 0.5 ms prints 3.0.
    if (rawMs == 0) rawMs = decode;
    std::printf("ratio store_decode %s = %.1f (%.2f ms against raw %.2f ms; %.0f KB a plan on disk)\n", format.name,
                decode / rawMs, decode, rawMs, bytes / static_cast<double>(pictures.size()) / 1024);
  }
  return 0;
}
