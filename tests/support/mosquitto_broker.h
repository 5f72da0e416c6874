#pragma once

// A real mosquitto broker on loopback for the fleet's tests, as the package's
// example configures one: TLS on its port, client certificates as identities
// (made here by the package's own tovak-fleet-cert), the package's ACL. A
// listener without TLS on a second port takes a user and a password file
// instead, for the tests of those keys. It can be stopped and started again
// on the same ports, as a broker restarting.
//
// BrokerWatch reads what the broker holds and carries, with an identity of
// the fleet's (the staff's unless told).

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <mutex>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace tovak::test {

class MosquittoBroker {
 public:
  // Certificates for the kiosks `kiosks` and the staff, with the CA's.
  explicit MosquittoBroker(const QStringList& kiosks = {QStringLiteral("office-1")});
  ~MosquittoBroker();
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  // Starts (again) on the same ports; false when it does not listen within 10 s.
  bool start();
  void stop();
  bool isRunning() const { return process_.state() == QProcess::Running; }

  int tlsPort() const { return tlsPort_; }
  int passwordPort() const { return passwordPort_; }
  // mqtts://localhost:PORT
  QString tlsUrl() const;
  QString caFile() const { return file(QStringLiteral("ca.crt")); }
  QString certFile(const QString& identity) const { return file(identity + QStringLiteral(".crt")); }
  QString keyFile(const QString& identity) const { return file(identity + QStringLiteral(".key")); }
  // The .env lines of a kiosk known by its certificate.
  QString kioskEnv(const QString& id) const;
  // A user and its password for the password listener.
  static constexpr const char* kUser = "office-7";
  static constexpr const char* kPassword = "s3cret-Pa55word";
  // The broker's own log so far.
  QString log() const;
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int tlsPort_ = 0;
  int passwordPort_ = 0;
};

class BrokerWatch {
 public:
  struct Message {
    QString topic;
    QByteArray payload;
    bool retained = false;
  };

  // Connected as `identity` (its certificate and key from the broker's
  // folder) to the TLS port, subscribed to `pattern`.
  BrokerWatch(const MosquittoBroker& broker, const QString& pattern = QStringLiteral("tovak/#"),
              const QString& identity = QStringLiteral("tovak-staff"));
  ~BrokerWatch();

  bool connected() const;
  std::vector<Message> messages() const;
  // The payloads that came on `topic`, in order.
  QList<QByteArray> on(const QString& topic) const;
  // A QoS 1 message as this identity; the broker's reason code in its
  // acknowledgement, or -1 when none came within 5 s.
  int publish(const QString& topic, const QByteArray& payload, bool retain = false);

 private:
  static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
  static void onConnect(mosquitto*, void* self, int rc);

  mosquitto* mosq_ = nullptr;
  QString pattern_;
  mutable std::mutex mutex_;
  std::vector<Message> messages_;
  bool connected_ = false;
  int lastAck_ = 0;
  int lastReason_ = -1;
};

}  // namespace tovak::test
