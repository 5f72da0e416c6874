#pragma once

// The sales server's JSON answers kept, newest per address, so that a screen
// shows what the server last said at once, after a restart too, while the
// server is asked again. Every answer is held in memory (a lookup never
// waits on the disk) and written to a folder of its own, one file per
// address, written whole (a temporary file, then renamed): a power cut
// leaves no half answer, and a file that cannot be read is taken for
// missing and removed. The answers' bytes are bounded: the one used longest
// ago goes first, from memory and from disk.
//
// Lives on the thread that made it (the UI thread): the files are read and
// written by a worker of its own, in the order asked, and the UI thread never
// waits for them.

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace tovak {

struct KeptAnswer {
  QByteArray body;        // as the server sent it
  QDateTime confirmedAt;  // when the server last gave it (UTC)
};

class AnswerStore {
 public:
  AnswerStore(QString folder, qint64 maxBytes);
  // Waits for the writes asked for so far: nothing asked is lost.
  ~AnswerStore();
  AnswerStore(const AnswerStore&) = delete;
  AnswerStore& operator=(const AnswerStore&) = delete;

  const QString& folder() const { return folder_; }

  // Reads what the folder keeps, on the worker; what was put since wins.
  // `loaded()` tells when it is in.
  void load();
  QFuture<void> loaded() const { return loaded_; }

  // The newest answer kept for the address; counts as used now.
  std::optional<KeptAnswer> find(const QString& address);
  // Keeps `body` as the address's newest answer, given by the server at `at`.
  void put(const QString& address, const QByteArray& body, const QDateTime& at);
  // Forgets the address's answer (the server has it no more).
  void remove(const QString& address);

  // The addresses whose answer the server last confirmed before `at`, the
  // one confirmed longest ago first.
  std::vector<QString> confirmedBefore(const QDateTime& at) const;

  struct Usage {
    qint64 bytes = 0;
    qint64 entries = 0;
  };
  Usage usage() const { return {bytes_, static_cast<qint64>(entries_.size())}; }

  // What one address costs the bound: its body and its address.
  static qint64 cost(const QString& address, const QByteArray& body);

 private:
  struct Entry {
    QString address;
    KeptAnswer answer;
  };
  using Order = std::list<Entry>;  // the one used last at the front

  void keep(const QString& address, KeptAnswer answer);
  void drop(Order::iterator entry);
  // The entries used longest ago go until the bound holds.
  void keepWithinBound();
  QString pathOf(const QString& address) const;

  const QString folder_;
  const qint64 maxBytes_;
  Order order_;
  QHash<QString, Order::iterator> entries_;
  qint64 bytes_ = 0;
  // One thread: writes to one file keep their order.
  std::unique_ptr<QThreadPool> disk_;
  QFuture<void> loaded_;
  QObject context_;
  bool loading_ = false;
  QSet<QString> changedWhileLoading_;
};

}  // namespace tovak
