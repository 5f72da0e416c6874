/*
 * Builds a temporary folder with certificates, a password file and a configuration, and runs
 * mosquitto from it as a child process with two listeners. The folder and ports last as long as
 * the MosquittoBroker, so stop() and start() bring back the same broker address. BrokerWatch is a
 * client whose callbacks run on libmosquitto's thread; they and the test's calls share the
 * messages, the connected flag and the last acknowledgement under one mutex.
 */
#include "support/mosquitto_broker.h"

#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <stdexcept>
#include <unistd.h>

namespace tovak::test {
namespace {

int freePort() {
  QTcpServer server;
  // Without a port given the system picks a free one; the server closes on return, which leaves
  // the port for the broker to bind.
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

void makeCertificate(const QString& folder, const QStringList& arguments) {
  QProcess script;
  // The script works in the broker's folder, where caFile(), certFile() and keyFile() look for its
  // results.
  script.setWorkingDirectory(folder);
  script.start(QStringLiteral(TOVAK_SOURCE_DIR "/packaging/fleet/tovak-fleet-cert"), arguments);
  if (!script.waitForFinished(60000) || script.exitCode() != 0)
    throw std::runtime_error("tovak-fleet-cert " + arguments.join(' ').toStdString() + " failed: " +
                             script.readAllStandardError().toStdString());
}

bool listening(int port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
  return socket.waitForConnected(200);
}

}  // namespace

MosquittoBroker::MosquittoBroker(const QStringList& kiosks) {
  const QString folder = dir_.path();
  // The CA comes first, because the certificates after it are signed with it. The broker's names
  // include localhost, the host clients connect to and check the certificate against.
  makeCertificate(folder, {QStringLiteral("ca")});
  makeCertificate(folder, {QStringLiteral("broker"), QStringLiteral("localhost"), QStringLiteral("127.0.0.1")});
  makeCertificate(folder, {QStringLiteral("staff")});
  for (const QString& kiosk : kiosks) makeCertificate(folder, {QStringLiteral("kiosk"), kiosk});
  tlsPort_ = freePort();
  passwordPort_ = freePort();
  QProcess hash;
  QFile::remove(file(QStringLiteral("passwords")));
  hash.start(QStringLiteral("mosquitto_passwd"),
             {QStringLiteral("-b"), QStringLiteral("-c"), file(QStringLiteral("passwords")), kUser, kPassword});
  hash.waitForFinished(10000);
  QFile config(file(QStringLiteral("mosquitto.conf")));
  config.open(QIODevice::WriteOnly);
  // With per_listener_settings the access lines apply to the listener above them: the ACL and
  // client certificates hold on the TLS port, the password file on the other.
  // use_identity_as_username makes the certificate's common name the user that the ACL is matched
  // with.
  QString text = QStringLiteral(
                     "per_listener_settings true\n"
                     "log_dest file %1/broker.log\n"
                     "log_type all\n"
                     "listener %2 127.0.0.1\n"
                     "allow_anonymous false\n"
                     "cafile %1/ca.crt\n"
                     "certfile %1/broker.crt\n"
                     "keyfile %1/broker.key\n"
                     "require_certificate true\n"
                     "use_identity_as_username true\n"
                     "acl_file " TOVAK_SOURCE_DIR "/packaging/fleet/acl\n"
                     "listener %3 127.0.0.1\n"
                     "allow_anonymous false\n"
                     "password_file %1/passwords\n")
                     .arg(folder)
                     .arg(tlsPort_)
                     .arg(passwordPort_);
  // As root (CI), the broker would give up its rights and then not read the keys here.
  if (::geteuid() == 0) text += QStringLiteral("user root\n");
  config.write(text.toUtf8());
  // Closed before the start, so that the whole text is on disk when the broker reads it.
  config.close();
  if (!start()) throw std::runtime_error("mosquitto did not start: " + log().toStdString());
}

MosquittoBroker::~MosquittoBroker() { stop(); }

bool MosquittoBroker::start() {
  if (isRunning()) return true;
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), file(QStringLiteral("mosquitto.conf"))});
  // Ready means that both listeners take a connection; a process that merely runs may not have
  // bound its ports yet.
  return waitUntil([&] { return listening(tlsPort_) && listening(passwordPort_); }, std::chrono::seconds(10));
}

void MosquittoBroker::stop() {
  if (!isRunning()) return;
  // Killed, so clients get no orderly goodbye. The configuration turns on no persistence, so
  // retained messages do not outlive the process.
  process_.kill();
  process_.waitForFinished(5000);
}

QString MosquittoBroker::tlsUrl() const { return QStringLiteral("mqtts://localhost:%1").arg(tlsPort_); }

QString MosquittoBroker::kioskEnv(const QString& id) const {
  return QStringLiteral("FLEET_BROKER=%1\nFLEET_CA=%2\nFLEET_CERT=%3\nFLEET_KEY=%4\n")
      .arg(tlsUrl(), caFile(), certFile(id), keyFile(id));
}

QString MosquittoBroker::log() const {
  QFile file(dir_.filePath(QStringLiteral("broker.log")));
  file.open(QIODevice::ReadOnly);
  // The file is read whole on each call, but readAll() takes the process's output out of its
  // buffer, so a line printed there is returned only once.
  return QString::fromUtf8(file.readAll()) + QString::fromUtf8(const_cast<QProcess&>(process_).readAll());
}

BrokerWatch::BrokerWatch(const MosquittoBroker& broker, const QString& pattern, const QString& identity)
    : pattern_(pattern) {
  mosquitto_lib_init();
  // A null id with a clean session lets an id be generated; `this` comes back to the callbacks as
  // `self`.
  mosq_ = mosquitto_new(nullptr, true, this);
  // Version 5 is needed for publish(): its acknowledgements carry a reason code.
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_tls_set(mosq_, broker.caFile().toUtf8().constData(), nullptr,
                    broker.certFile(identity).toUtf8().constData(), broker.keyFile(identity).toUtf8().constData(),
                    nullptr);
  // The callbacks are set before the connection and the thread start, so no early event is missed.
  mosquitto_message_callback_set(mosq_, &BrokerWatch::onMessage);
  mosquitto_connect_callback_set(mosq_, &BrokerWatch::onConnect);
  mosquitto_publish_v5_callback_set(mosq_, [](mosquitto*, void* self, int mid, int reason, const mosquitto_property*) {
    auto* watch = static_cast<BrokerWatch*>(self);
    std::lock_guard lock(watch->mutex_);
    if (mid == watch->lastAck_) watch->lastReason_ = reason;
  });
  mosquitto_connect(mosq_, "localhost", broker.tlsPort(), 30);
  mosquitto_loop_start(mosq_);
  // The constructor returns after ten seconds even without a connection; connected() tells which
  // it was.
  waitUntil([&] { return connected(); }, std::chrono::seconds(10));
}

BrokerWatch::~BrokerWatch() {
  // The order matters: the disconnect lets the network thread end, the stop without force waits
  // for it, and only then is the client freed that the thread was using.
  mosquitto_disconnect(mosq_);
  mosquitto_loop_stop(mosq_, false);
  mosquitto_destroy(mosq_);
}

void BrokerWatch::onConnect(mosquitto* mosq, void* self, int rc) {
  auto* watch = static_cast<BrokerWatch*>(self);
  if (rc != 0) return;
  // Subscribing here and not in the constructor renews the subscription when the library
  // reconnects, since a clean session keeps none.
  mosquitto_subscribe(mosq, nullptr, watch->pattern_.toUtf8().constData(), 1);
  std::lock_guard lock(watch->mutex_);
  watch->connected_ = true;
}

void BrokerWatch::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto* watch = static_cast<BrokerWatch*>(self);
  std::lock_guard lock(watch->mutex_);
  // Topic and payload are copied, because the library frees the message after the callback.
  watch->messages_.push_back({QString::fromUtf8(message->topic),
                              QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                              message->retain});
}

bool BrokerWatch::connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

std::vector<BrokerWatch::Message> BrokerWatch::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

QList<QByteArray> BrokerWatch::on(const QString& topic) const {
  QList<QByteArray> payloads;
  for (const Message& message : messages())
    if (message.topic == topic) payloads << message.payload;
  return payloads;
}

int BrokerWatch::publish(const QString& topic, const QByteArray& payload, bool retain) {
  int mid = 0;
  {
    // The lock is held until lastAck_ is set: an acknowledgement that arrives at once waits for it
    // in the callback, and is then compared with this message's number.
    std::lock_guard lock(mutex_);
    lastReason_ = -1;
    mosquitto_publish_v5(mosq_, &mid, topic.toUtf8().constData(), static_cast<int>(payload.size()), payload.constData(),
                         1, retain, nullptr);
    lastAck_ = mid;
  }
  int reason = -1;
  waitUntil(
      [&] {
        std::lock_guard lock(mutex_);
        reason = lastReason_;
        // Reason codes start at 0, so -1 means no answer yet. An accepted message gives 0 and one
        // refused as not authorized gives 135.
        return reason >= 0;
      },
      std::chrono::seconds(5));
  return reason;
}

}  // namespace tovak::test
