/*
 * Holds answers in a list ordered by last use, with a hash from address to list node, and mirrors
 * puts and removals to a folder through a one-thread pool. Memory changes at once while the file
 * work is queued; find only reorders the list. load reads the folder on the pool and merges the
 * result on the store's own thread, behind what is already there. The list, the hash and the byte
 * count describe the same set and must change together, as keep, drop and the merge do.
 */
#include "http/answer_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>

namespace tovak {
namespace {

constexpr char kMagic[4] = {'T', 'V', 'A', 'N'};
constexpr std::uint32_t kVersion = 1;
const QString kSuffix = QStringLiteral(".answer");

// Copied to and from the file as raw memory, so this layout is the file format: 4 + 4 + 8 + 4 + 4
// = 24 bytes, in the machine's byte order. Changing it calls for a new kVersion, by which readFile
// refuses older files.
struct FileHeader {
  char magic[4];
  std::uint32_t version;
  qint64 confirmedAtMs;
  std::uint32_t addressBytes;
  std::uint32_t bodyBytes;
};
static_assert(sizeof(FileHeader) == 24);

// A hex digest has a fixed length and is a valid file name whatever characters the address holds.
QString addressHash(const QString& address) {
  return QString::fromLatin1(QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QByteArray fileBytes(const QString& address, const KeptAnswer& answer) {
  const QByteArray addressBytes = address.toUtf8();
  FileHeader header{};
  std::memcpy(header.magic, kMagic, 4);
  header.version = kVersion;
  header.confirmedAtMs = answer.confirmedAt.toMSecsSinceEpoch();
  header.addressBytes = static_cast<std::uint32_t>(addressBytes.size());
  header.bodyBytes = static_cast<std::uint32_t>(answer.body.size());
  QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
  return bytes + addressBytes + answer.body;
}

struct ReadEntry {
  QString address;
  KeptAnswer answer;
  QDateTime usedAt;  // the file's time: when it was last written
};

// The file's answer; none when it is not one whole answer of this store.
std::optional<ReadEntry> readFile(const QFileInfo& file) {
  QFile input(file.filePath());
  if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = input.readAll();
  FileHeader header{};
  if (bytes.size() < static_cast<qsizetype>(sizeof header)) return std::nullopt;
  std::memcpy(&header, bytes.constData(), sizeof header);
  // The lengths must add up exactly, so a cut-off or overlong file is refused: 20 address bytes
  // and a 100-byte body need 24 + 20 + 100 = 144. The cast makes the sum 64-bit, so large lengths
  // cannot wrap it.
  if (std::memcmp(header.magic, kMagic, 4) != 0 || header.version != kVersion ||
      static_cast<qint64>(sizeof header) + header.addressBytes + header.bodyBytes != bytes.size())
    return std::nullopt;
  ReadEntry entry;
  entry.address = QString::fromUtf8(bytes.constData() + sizeof header, header.addressBytes);
  // Named by its address: anything else is another program's file.
  if (addressHash(entry.address) + kSuffix != file.fileName()) return std::nullopt;
  entry.answer.body = bytes.mid(static_cast<qsizetype>(sizeof header + header.addressBytes));
  entry.answer.confirmedAt = QDateTime::fromMSecsSinceEpoch(header.confirmedAtMs, Qt::UTC);
  // A find does not touch the file, so after a restart the order is that of the last writes.
  entry.usedAt = file.lastModified();
  return entry;
}

std::vector<ReadEntry> readFolder(const QString& folder) {
  std::vector<ReadEntry> entries;
  const QDir dir(folder);
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
    // Files without the suffix are removed unread, so the folder must belong to this store alone.
    // Sharing the single worker with put means no temporary file of a write under way is met here.
    if (std::optional<ReadEntry> entry = file.fileName().endsWith(kSuffix) ? readFile(file) : std::nullopt)
      entries.push_back(std::move(*entry));
    else
      QFile::remove(file.filePath());  // damaged, or left half written by a power cut
  }
  std::sort(entries.begin(), entries.end(),
            [](const ReadEntry& a, const ReadEntry& b) { return a.usedAt > b.usedAt; });
  return entries;
}

}  // namespace

AnswerStore::AnswerStore(QString folder, qint64 maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes), disk_(std::make_unique<QThreadPool>()) {
  disk_->setMaxThreadCount(1);
}

AnswerStore::~AnswerStore() { disk_->waitForDone(); }

// The address counts two bytes per UTF-16 unit: 50 units and a 1000-byte body cost 1100.
qint64 AnswerStore::cost(const QString& address, const QByteArray& body) { return address.size() * 2 + body.size(); }

QString AnswerStore::pathOf(const QString& address) const {
  return folder_ + QLatin1Char('/') + addressHash(address) + kSuffix;
}

void AnswerStore::load() {
  loading_ = true;
  QFuture<std::vector<ReadEntry>> read = QtConcurrent::run(disk_.get(), [folder = folder_] { return readFolder(folder); });
  // The entries come back to this thread through the watcher's queued
  // signal; the watcher goes with the store.
  auto* watcher = new QFutureWatcher<std::vector<ReadEntry>>(&context_);
  QPromise<void> done;
  loaded_ = done.future();
  done.start();
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [this, watcher, done = std::make_shared<QPromise<void>>(std::move(done))] {
                     for (ReadEntry& entry : watcher->result()) {
                       // What was put or removed since is newer; what was read
                       // counts as used before it.
                       if (changedWhileLoading_.contains(entry.address)) continue;
                       bytes_ += cost(entry.address, entry.answer.body);
                       order_.push_back(Entry{entry.address, std::move(entry.answer)});
                       entries_.insert(order_.back().address, std::prev(order_.end()));
                     }
                     changedWhileLoading_.clear();
                     loading_ = false;
                     keepWithinBound();
                     // Finished after the merge and the bound, so whoever waits on loaded() finds
                     // the entries settled.
                     done->finish();
                     watcher->deleteLater();
                   });
  // Set after connecting, as the read may already be over and its end must still reach the slot.
  watcher->setFuture(read);
}

std::optional<KeptAnswer> AnswerStore::find(const QString& address) {
  const auto found = entries_.constFind(address);
  if (found == entries_.cend()) return std::nullopt;
  // Splicing moves the node without copying it, so the iterators in entries_ stay valid.
  order_.splice(order_.begin(), order_, *found);
  return (*found)->answer;
}

void AnswerStore::put(const QString& address, const QByteArray& body, const QDateTime& at) {
  KeptAnswer answer{body, at.toUTC()};
  // Held for long: no room beyond its bytes, which the bound counts.
  answer.body.squeeze();
  if (loading_) changedWhileLoading_.insert(address);
  QtConcurrent::run(disk_.get(), [path = pathOf(address), bytes = fileBytes(address, answer), folder = folder_] {
    QDir().mkpath(folder);
    QSaveFile file(path);
    // Without the commit, QSaveFile discards its temporary file and the address's earlier file
    // stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
  });
  keep(address, std::move(answer));
  // The new entry is at the front and goes last, but one that costs more than the whole bound is
  // dropped too. Its file's removal is queued behind the write above, so the file does not outlive
  // it.
  keepWithinBound();
}

void AnswerStore::keep(const QString& address, KeptAnswer answer) {
  if (const auto found = entries_.constFind(address); found != entries_.cend()) {
    bytes_ -= cost(address, (*found)->answer.body);
    order_.erase(*found);
  }
  bytes_ += cost(address, answer.body);
  order_.push_front(Entry{address, std::move(answer)});
  entries_.insert(address, order_.begin());
}

void AnswerStore::remove(const QString& address) {
  if (loading_) changedWhileLoading_.insert(address);
  if (const auto found = entries_.constFind(address); found != entries_.cend()) drop(*found);
}

void AnswerStore::drop(Order::iterator entry) {
  QtConcurrent::run(disk_.get(), [path = pathOf(entry->address)] { QFile::remove(path); });
  bytes_ -= cost(entry->address, entry->answer.body);
  entries_.remove(entry->address);
  // Erased last, because the lines above still read the address and body from this node.
  order_.erase(entry);
}

// With a bound of 1000 and costs of 300, 400 and 400 from front to back, the total of 1100 is
// over, so the last entry goes and 700 stays.
void AnswerStore::keepWithinBound() {
  while (bytes_ > maxBytes_ && !order_.empty()) drop(std::prev(order_.end()));
}

std::vector<QString> AnswerStore::confirmedBefore(const QDateTime& at) const {
  // Pointers are sorted instead of entries, which leaves the order of use alone; they hold because
  // the list does not change here.
  std::vector<const Entry*> kept;
  for (const Entry& entry : order_)
    if (entry.answer.confirmedAt < at) kept.push_back(&entry);
  std::sort(kept.begin(), kept.end(),
            [](const Entry* a, const Entry* b) { return a->answer.confirmedAt < b->answer.confirmedAt; });
  std::vector<QString> addresses;
  addresses.reserve(kept.size());
  for (const Entry* entry : kept) addresses.push_back(entry->address);
  return addresses;
}

}  // namespace tovak
