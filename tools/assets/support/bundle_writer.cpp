/*
 * Writes files below one bundle folder and keeps a running count of files and bytes. clearAssets
 * comes before any drawing, since it deletes the whole assets folder. After that, each save or
 * copy gets its path from prepare, writes, and reports to countWritten; any failed step throws
 * from fail before the file is counted.
 */
#include "support/bundle_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <stdexcept>

namespace tovak::assets {
namespace {

const QString kMarker = QStringLiteral("assets/.drawn-by-tovak-assets");

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

}  // namespace

BundleWriter::BundleWriter(const QString& bundleFolder) : bundle_(bundleFolder) {
  if (!bundle_.mkpath(QStringLiteral("."))) fail(QStringLiteral("cannot create %1").arg(bundleFolder));
}

void BundleWriter::clearAssets() {
  QDir assets(bundle_.filePath(QStringLiteral("assets")));
  if (assets.exists()) {
    // The marker must be looked up before removeRecursively, which deletes it with the rest. An
    // empty folder is accepted without one.
    const bool ours = QFileInfo::exists(bundle_.filePath(kMarker));
    const bool empty = assets.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (!ours && !empty) fail(QStringLiteral("%1 holds files this tool did not write").arg(assets.path()));
    if (!assets.removeRecursively()) fail(QStringLiteral("cannot empty %1").arg(assets.path()));
  }
  // Written before any picture, so a run that stops halfway still leaves a folder the next run may
  // clear. It is not counted.
  QFile marker(prepare(kMarker));
  if (!marker.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write %1").arg(marker.fileName()));
}

QString BundleWriter::prepare(const QString& name) {
  const QString path = bundle_.filePath(name);
  if (!QDir().mkpath(QFileInfo(path).path())) fail(QStringLiteral("cannot create the folder of %1").arg(path));
  return path;
}

void BundleWriter::savePng(const QString& name, const QImage& picture) {
  if (picture.isNull()) fail(QStringLiteral("nothing was drawn for %1").arg(name));
  QImageWriter writer(prepare(name), "png");
  // Without text chunks or a time stamp the same picture gives the same bytes.
  if (!writer.write(picture)) fail(QStringLiteral("cannot write %1: %2").arg(name, writer.errorString()));
  countWritten(name);
}

void BundleWriter::copyFile(const QString& name, const QString& source) {
  const QString target = prepare(name);
  // QFile::copy refuses to overwrite an existing file. The result is ignored because the target is
  // usually absent.
  QFile::remove(target);
  if (!QFile::copy(source, target)) fail(QStringLiteral("cannot copy %1 to %2").arg(source, name));
  // Copies keep the source's permissions; the bundle's files are plain data.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  countWritten(name);
}

// Reads the size from disk, so call it only once the file is complete.
void BundleWriter::countWritten(const QString& name) {
  ++fileCount_;
  byteCount_ += QFileInfo(bundle_.filePath(name)).size();
}

}  // namespace tovak::assets
