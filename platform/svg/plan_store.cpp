/*
 * Turns drawings into files and back. Storing puts a drawing's compressed pixels behind a fixed
 * header in an entry named by digest and box, then writes a small index file, named by the
 * address's hash and the box, that holds the digest in hex. Looking up goes the other way, from
 * index to entry, and renews the entry's modification time, the order in which trimming deletes.
 * The mutex guards the running usage count and the trimming, while entries and index files are
 * read and written outside it.
 */
#include "plan_store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tovak {
namespace {

constexpr char kMagic[4] = {'T', 'V', 'P', 'S'};
constexpr std::uint32_t kVersion = 1;
// Level 9: the smallest files that still read in a third of a millisecond.
constexpr int kZstdLevel = 9;

// Written to disk as raw memory, so its layout is the file format: a changed field needs a new
// kVersion, and readEntry then deletes the entries of the old one.
struct EntryHeader {
  char magic[4];
  std::uint32_t version;
  std::uint32_t width;
  std::uint32_t height;
  double intrinsicWidth;
  double intrinsicHeight;
};
static_assert(sizeof(EntryHeader) == 32);

// Ends the names of both entry and index files, as in 320x200; remove() takes it back out of an
// index name to find the entry.
QString boxText(QSize box) { return QStringLiteral("%1x%2").arg(box.width()).arg(box.height()); }

// Hex digits only, so an address with slashes still makes one file name, and the first dash in
// that name is where the box begins.
QString addressHash(const QString& address) {
  return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Until commit() succeeds the file at `path` stays as it was; on an early failure QSaveFile drops
// its temporary file.
bool writeWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

PlanStore::PlanStore(QString folder, qint64 maxBytes) : folder_(std::move(folder)), maxBytes_(maxBytes) {}

QString PlanStore::entryPath(const QByteArray& digest, QSize box) const {
  return folder_ + QStringLiteral("/%1-%2.plan").arg(QString::fromLatin1(digest.toHex()), boxText(box));
}

QString PlanStore::indexPath(const QString& address, QSize box) const {
  return folder_ + QStringLiteral("/index/%1-%2").arg(addressHash(address), boxText(box));
}

std::optional<StoredPlan> PlanStore::readEntry(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  file.close();
  EntryHeader header{};
  // The length is checked before the header is copied, and the sides before a picture is
  // allocated: at 16384 each, four bytes a pixel, that is 1 GiB at most.
  const bool whole = [&] {
    if (bytes.size() < static_cast<qsizetype>(sizeof header)) return false;
    std::memcpy(&header, bytes.constData(), sizeof header);
    return std::memcmp(header.magic, kMagic, 4) == 0 && header.version == kVersion && header.width > 0 &&
           header.height > 0 && header.width <= 16384 && header.height <= 16384;
  }();
  StoredPlan plan;
  if (whole) {
    plan.picture = QImage(static_cast<int>(header.width), static_cast<int>(header.height),
                          QImage::Format_ARGB32_Premultiplied);
    // Four bytes a pixel leave no padding between rows, so 100 x 50 needs exactly 20000 bytes; a
    // stream that unpacks to fewer is refused below.
    const std::size_t pixels = static_cast<std::size_t>(plan.picture.sizeInBytes());
    const std::size_t read = ZSTD_decompress(plan.picture.bits(), pixels, bytes.constData() + sizeof header,
                                             static_cast<std::size_t>(bytes.size()) - sizeof header);
    if (!plan.picture.isNull() && !ZSTD_isError(read) && read == pixels) {
      plan.intrinsicSize = QSizeF(header.intrinsicWidth, header.intrinsicHeight);
      return plan;
    }
  }
  // Damaged (a disk fault, another program's file): taken for missing, and gone.
  QFile::remove(path);
  return std::nullopt;
}

std::optional<StoredPlan> PlanStore::find(const QString& address, QSize box) {
  const std::optional<QByteArray> digest = digestFor(address, box);
  if (!digest) return std::nullopt;
  const QString path = entryPath(*digest, box);
  std::optional<StoredPlan> plan = readEntry(path);
  if (!plan) return std::nullopt;
  // The entry's header does not hold the digest, so it is filled in from the index.
  plan->digest = *digest;
  // Used now: the last to go when the store is full.
  QFile entry(path);
  // ReadWrite, since WriteOnly alone would truncate the entry. If the time cannot be set, the plan
  // is still returned and merely keeps its old place in the order.
  if (entry.open(QIODevice::ReadWrite)) entry.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
  return plan;
}

std::optional<QByteArray> PlanStore::digestFor(const QString& address, QSize box) const {
  QFile index(indexPath(address, box));
  if (!index.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray digest = QByteArray::fromHex(index.readAll().trimmed());
  if (digest.isEmpty()) return std::nullopt;
  return digest;
}

void PlanStore::put(const QString& address, const PlanKey& key, const DrawnPlan& plan) {
  if (plan.picture.isNull() || key.digest.isEmpty()) return;
  // The header does not record a pixel format; readEntry assumes this one.
  const QImage picture = plan.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QString path = entryPath(key.digest, key.box);
  QDir().mkpath(folder_ + QStringLiteral("/index"));
  qint64 added = 0;
  // The same document in the same box is already stored, perhaps for another address: only the
  // index is written, and `added` stays 0 so that nothing is counted twice.
  if (!QFileInfo::exists(path)) {
    EntryHeader header{};
    std::memcpy(header.magic, kMagic, 4);
    header.version = kVersion;
    header.width = static_cast<std::uint32_t>(picture.width());
    header.height = static_cast<std::uint32_t>(picture.height());
    header.intrinsicWidth = plan.intrinsicSize.width();
    header.intrinsicHeight = plan.intrinsicSize.height();
    // Room for the worst case zstd can produce; the array is cut to the real length after
    // compressing.
    QByteArray bytes(static_cast<qsizetype>(sizeof header + ZSTD_compressBound(picture.sizeInBytes())), Qt::Uninitialized);
    std::memcpy(bytes.data(), &header, sizeof header);
    const std::size_t compressed = ZSTD_compress(bytes.data() + sizeof header, bytes.size() - sizeof header,
                                                 picture.constBits(), picture.sizeInBytes(), kZstdLevel);
    if (ZSTD_isError(compressed)) return;
    bytes.resize(static_cast<qsizetype>(sizeof header + compressed));
    if (!writeWhole(path, bytes)) return;
    added = bytes.size();
  }
  // After the entry, so that the index does not name a drawing before it is on disk.
  writeWhole(indexPath(address, key.box), key.digest.toHex());
  std::lock_guard lock(mutex_);
  // An unknown usage is left unknown: keepWithinBound() then counts the folder, which already
  // includes the new entry.
  if (usage_ && added > 0) {
    usage_->bytes += added;
    ++usage_->entries;
  }
  keepWithinBound();
}

void PlanStore::remove(const QString& address) {
  const QDir index(folder_ + QStringLiteral("/index"));
  // One index file for each box the address was drawn in.
  for (const QFileInfo& file : index.entryInfoList({addressHash(address) + QStringLiteral("-*")}, QDir::Files)) {
    QFile read(file.filePath());
    if (read.open(QIODevice::ReadOnly)) {
      const QByteArray digest = QByteArray::fromHex(read.readAll().trimmed());
      const QString box = file.fileName().section(QLatin1Char('-'), 1);
      QFile::remove(folder_ + QStringLiteral("/%1-%2.plan").arg(QString::fromLatin1(digest.toHex()), box));
    }
    QFile::remove(file.filePath());
  }
  std::lock_guard lock(mutex_);
  usage_.reset();  // counted again at the next need
}

PlanStore::Usage PlanStore::usage() {
  std::lock_guard lock(mutex_);
  if (!usage_) {
    Usage counted;
    for (const QFileInfo& entry : QDir(folder_).entryInfoList({QStringLiteral("*.plan")}, QDir::Files)) {
      counted.bytes += entry.size();
      ++counted.entries;
    }
    usage_ = counted;
  }
  return *usage_;
}

// The caller holds mutex_. A known count within the bound returns without listing the folder; an
// unknown or exceeded one is counted afresh before anything is deleted.
void PlanStore::keepWithinBound() {
  if (usage_ && usage_->bytes <= maxBytes_) return;
  // Counted from the folder itself: another program may have written to it.
  QFileInfoList entries = QDir(folder_).entryInfoList({QStringLiteral("*.plan")}, QDir::Files);
  qint64 total = 0;
  for (const QFileInfo& entry : entries) total += entry.size();
  qint64 count = entries.size();
  if (total > maxBytes_) {
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo& entry : entries) {
      // Stopping below the bound spares the next puts another trim. With a bound of 1000 and a
      // total of 1050, the target is 900: removing entries of 100 gives 950, then 850, and stops.
      if (total <= maxBytes_ / 10 * 9) break;
      // An entry that cannot be removed stays in the count, and the next oldest is tried.
      if (QFile::remove(entry.filePath())) {
        total -= entry.size();
        --count;
      }
    }
  }
  usage_ = Usage{total, count};
}

}  // namespace tovak
