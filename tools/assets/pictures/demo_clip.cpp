/*
 * Draws a ten-second clip frame by frame and pipes the raw pixels into an ffmpeg process that
 * writes the file. Each frame depends on its index alone, so nothing is carried from one to the
 * next. The frame size, rate and pixel order are given to ffmpeg on its command line, because raw
 * video has no header; they must match what the frames really hold. Failures in starting, feeding
 * or ending the encoder are thrown as exceptions.
 */
#include "pictures/demo_clip.h"

#include "pictures/building.h"
#include "support/drawing.h"

#include <QProcess>

#include <algorithm>
#include <stdexcept>

namespace tovak::assets {
namespace {

const QSize kFrameSize(1280, 720);
constexpr int kFramesPerSecond = 25;
constexpr int kFrameCount = 10 * kFramesPerSecond;

double eased(double t) { return t * t * (3 - 2 * t); }

QImage frame(int index) {
  // Dividing by the count less one makes the last frame, index 249, land on exactly 1.
  const double t = static_cast<double>(index) / (kFrameCount - 1);
  QImage picture = blankPicture(kFrameSize, Qt::black);
  PicturePainter painter(&picture);
  const double zoom = 1.0 + 0.55 * eased(std::min(1.0, t / 0.8));
  const double scale = zoom * kFrameSize.height() / kCanvasHeight;
  const QPointF focus(buildingBounds().center().x(), 630 - 120 * eased(std::min(1.0, t / 0.8)));
  painter.save();
  painter.translate(kFrameSize.width() / 2.0, kFrameSize.height() / 2.0);
  painter.scale(scale, scale);
  // Half a frame is 640 / scale by 360 / scale in canvas units; keeping the focus that far from
  // the edges stops the view from leaving the canvas. At zoom 1 both vertical bounds meet at the
  // canvas's middle, so the focus height only takes effect as the zoom grows.
  painter.translate(-QPointF(std::clamp(focus.x(), kFrameSize.width() / 2.0 / scale, kCanvasWidth - kFrameSize.width() / 2.0 / scale),
                             std::clamp(focus.y(), kFrameSize.height() / 2.0 / scale, kCanvasHeight - kFrameSize.height() / 2.0 / scale)));
  // 87 / 249 is 0.349, so frames 0 to 87 show evening and the rest night.
  paintBuildingScene(painter, BuildingLook{t < 0.35 ? Daylight::evening : Daylight::night, eased(std::min(1.0, t / 0.75)), 11});
  painter.restore();
  const double title = std::clamp((t - 0.75) / 0.15, 0.0, 1.0);
  if (title > 0) {
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(kFrameSize)), withAlpha(QColor(0x0D, 0x15, 0x3A), static_cast<int>(110 * title)));
    painter.setPen(withAlpha(Qt::white, static_cast<int>(255 * title)));
    painter.setFont(letteringFont(96, 700));
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(kFrameSize)), Qt::AlignCenter, QStringLiteral("Орвелия"));
  }
  painter.end();
  // RGB32 lies in memory as blue, green, red and a filler byte on little-endian machines, which is
  // the bgra that ffmpeg is told to expect.
  return picture.convertToFormat(QImage::Format_RGB32);
}

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

void writeDemoClip(BundleWriter& bundle, const QString& ffmpeg) {
  const QString target = bundle.prepare(QString::fromLatin1(kDemoClipName));
  QProcess encoder;
  encoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  encoder.setStandardOutputFile(QProcess::nullDevice());
  // One encoding thread and bit-exact flags: the same frames give the same file.
  encoder.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("bgra"),
                         QStringLiteral("-s"), QStringLiteral("%1x%2").arg(kFrameSize.width()).arg(kFrameSize.height()),
                         QStringLiteral("-r"), QString::number(kFramesPerSecond), QStringLiteral("-i"), QStringLiteral("-"),
                         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                         QStringLiteral("-crf"), QStringLiteral("27"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                         QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
                         QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-fflags"), QStringLiteral("+bitexact"),
                         QStringLiteral("-flags:v"), QStringLiteral("+bitexact"), target});
  if (!encoder.waitForStarted()) fail(QStringLiteral("cannot start %1: %2").arg(ffmpeg, encoder.errorString()));
  for (int index = 0; index < kFrameCount; ++index) {
    const QImage picture = frame(index);
    encoder.write(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    // Draining the buffer before the next frame keeps about one 3.7 MB picture queued, however
    // slow the encoder.
    while (encoder.bytesToWrite() > 0)
      if (!encoder.waitForBytesWritten(-1)) fail(QStringLiteral("ffmpeg stopped taking frames: %1").arg(encoder.errorString()));
  }
  // End of input is what tells ffmpeg to finish the file; without it the wait below would not end.
  encoder.closeWriteChannel();
  if (!encoder.waitForFinished(-1) || encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0)
    fail(QStringLiteral("ffmpeg could not encode %1").arg(QString::fromLatin1(kDemoClipName)));
  bundle.countWritten(QString::fromLatin1(kDemoClipName));
}

}  // namespace tovak::assets
