/*
 * Runs a libmosquitto client on its own thread and carries its events to the thread the link lives
 * in. The constructor configures the client, start() launches run(), and run() connects, stays in
 * the library's loop and pauses before trying again. The static callbacks get the link back
 * through their self pointer and queue signals on it, except that a direct handler takes messages
 * on the link's thread. The atomics tell both sides whether the link is up or stopping; mutex_ and
 * wake_ serve the pauses and the acknowledgement that finish() awaits.
 */
#include "services/fleet/mqtt_link.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <QMetaObject>

#include <cstdint>
#include <cstdlib>

namespace tovak {
namespace {

// libmosquitto once for the process, before the first client.
void initLibrary() {
  // A static local is initialised once even when threads race, so later links skip the call.
  static const int once = mosquitto_lib_init();
  (void)once;
}

QString reasonOf(int rc) { return QString::fromUtf8(mosquitto_strerror(rc)); }

}  // namespace

MqttLink::MqttLink(FleetConfig config, Session session, QObject* parent)
    : QObject(parent), config_(std::move(config)), session_(std::move(session)) {
  initLibrary();
  const QByteArray clientId = session_.clientId.toUtf8();
  // An empty id is passed as null, which libmosquitto accepts only for a clean session; a kept
  // session needs an id to be found again. The last argument is the self pointer that the
  // callbacks receive.
  mosq_ = mosquitto_new(clientId.isEmpty() ? nullptr : clientId.constData(), session_.clean, this);
  mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  // Tells the library that several threads use this client, because run() drives the loop itself
  // instead of mosquitto_loop_start.
  mosquitto_threaded_set(mosq_, true);
  mosquitto_reconnect_delay_set(mosq_, 1, static_cast<unsigned>(kLongestWait.count()), true);
  if (config_.tls) {
    // Held in named variables so that the pointers passed below stay valid through the call.
    const QByteArray ca = config_.caFile.toUtf8(), cert = config_.certFile.toUtf8(), key = config_.keyFile.toUtf8();
    if (config_.caFile.isEmpty()) mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    mosquitto_tls_set(mosq_, config_.caFile.isEmpty() ? nullptr : ca.constData(), nullptr,
                      config_.certFile.isEmpty() ? nullptr : cert.constData(),
                      config_.keyFile.isEmpty() ? nullptr : key.constData(), nullptr);
  }
  if (!config_.user.isEmpty())
    mosquitto_username_pw_set(mosq_, config_.user.toUtf8().constData(),
                              config_.password.isEmpty() ? nullptr : config_.password.toUtf8().constData());
  // The will travels in the connect request, so it has to be set before run() connects.
  if (session_.will) {
    const QByteArray willTopic = session_.will->topic.toUtf8();
    mosquitto_will_set_v5(mosq_, willTopic.constData(), static_cast<int>(session_.will->payload.size()),
                          session_.will->payload.constData(), 1, true, nullptr);
  }
  mosquitto_connect_v5_callback_set(mosq_, &MqttLink::onConnect);
  mosquitto_disconnect_v5_callback_set(mosq_, &MqttLink::onDisconnect);
  mosquitto_publish_v5_callback_set(mosq_, &MqttLink::onPublish);
  mosquitto_message_v5_callback_set(mosq_, &MqttLink::onMessage);
  mosquitto_subscribe_v5_callback_set(mosq_, &MqttLink::onSubscribe);
}

MqttLink::~MqttLink() {
  // Set before the disconnect, so that run() leaves its loop instead of connecting again. The
  // thread must be joined before the client is destroyed, since it works on mosq_ until it ends.
  stopping_ = true;
  if (mosq_) mosquitto_disconnect(mosq_);
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  mosquitto_destroy(mosq_);
}

void MqttLink::start() {
  // A second call while the thread exists does nothing. stopping_ is never cleared, so a link that
  // has finished cannot be started again.
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void MqttLink::run() {
  std::chrono::seconds wait{1};
  while (!stopping_) {
    const QByteArray host = config_.host.toUtf8();
    // MQTT 5 ends a session with its connection unless told otherwise: a
    // kept session never expires of itself (the broker's own limit, such as
    // mosquitto's persistent_client_expiration, still applies).
    mosquitto_property* properties = nullptr;
    if (!session_.clean) mosquitto_property_add_int32(&properties, MQTT_PROP_SESSION_EXPIRY_INTERVAL, UINT32_MAX);
    int rc = mosquitto_connect_bind_v5(mosq_, host.constData(), config_.port, kKeepaliveSeconds, nullptr, properties);
    mosquitto_property_free_all(&properties);
    // Connecting again after a loss, at its pace, is the loop's own; it ends
    // on a clean disconnect or an error that a pause may mend (a name that
    // does not resolve, a handshake refused).
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_forever(mosq_, 1000, 1);
    if (stopping_) break;
    // A loss the disconnect callback did not report (the first connection failed).
    if (!connected_.exchange(false))
      QMetaObject::invokeMethod(this, [this, reason = reasonOf(rc)] { Q_EMIT disconnected(reason); }, Qt::QueuedConnection);
    // A connection made since the last pause resets the wait. Without one the pauses run 1, 2, 4,
    // 8, 16, 32 and then 60 seconds.
    if (connectedSinceWait_.exchange(false)) wait = std::chrono::seconds(1);
    waitBeforeTrying(wait);
    wait = std::min(wait * 2, std::chrono::seconds(kLongestWait));
  }
}

void MqttLink::waitBeforeTrying(std::chrono::seconds wait) {
  std::unique_lock lock(mutex_);
  // Returns early once stopping_ is set and wake_ is notified; the predicate keeps a spurious
  // wake-up from cutting the pause short.
  wake_.wait_for(lock, wait, [this] { return stopping_.load(); });
}

int MqttLink::publish(const QString& topic, const QByteArray& payload, bool retain,
                      const QList<std::pair<QString, QString>>& properties) {
  if (!connected_) return 0;
  mosquitto_property* list = nullptr;
  for (const auto& [name, value] : properties)
    mosquitto_property_add_string_pair(&list, MQTT_PROP_USER_PROPERTY, name.toUtf8().constData(),
                                       value.toUtf8().constData());
  int id = 0;
  const QByteArray name = topic.toUtf8();
  const int rc = mosquitto_publish_v5(mosq_, &id, name.constData(), static_cast<int>(payload.size()),
                                      payload.constData(), 1, retain, list);
  // The list remains the caller's, so it is freed whether or not the publish succeeded.
  mosquitto_property_free_all(&list);
  // MQTT message ids are never 0, which leaves 0 free to mean not sent.
  return rc == MOSQ_ERR_SUCCESS ? id : 0;
}

// Returns 0 when the library does not take the request. Nothing here subscribes again after a
// reconnect, and a clean session starts without subscriptions, so its user has to repeat this on
// each connected().
int MqttLink::subscribe(const QString& pattern) {
  int id = 0;
  return mosquitto_subscribe_v5(mosq_, &id, pattern.toUtf8().constData(), 1, 0, nullptr) == MOSQ_ERR_SUCCESS ? id : 0;
}

void MqttLink::onSubscribe(mosquitto*, void* self, int mid, int, const int*, const mqtt5__property*) {
  auto* link = static_cast<MqttLink*>(self);
  // Queued with the link as context, so the signal is emitted in the link's thread, and Qt drops
  // the call if the link is destroyed first.
  QMetaObject::invokeMethod(link, [link, mid] { Q_EMIT link->subscribed(mid); }, Qt::QueuedConnection);
}

void MqttLink::finish(const QString& topic, const QByteArray& payload, std::chrono::milliseconds wait,
                      const QList<std::pair<QString, QString>>& properties) {
  {
    // Held across publish() so that onPublish cannot compare ids before finishingId_ is set,
    // however fast the acknowledgement comes. wait_for releases it while waiting.
    std::unique_lock lock(mutex_);
    finishedAck_ = false;
    finishingId_ = publish(topic, payload, true, properties);
    if (finishingId_ != 0) wake_.wait_for(lock, wait, [this] { return finishedAck_; });
  }
  // Set only after the wait, because the loop has to keep running to receive the acknowledgement.
  // From here on onDisconnect emits nothing, and the join leaves none for the destructor to do.
  stopping_ = true;
  mosquitto_disconnect(mosq_);
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void MqttLink::onConnect(mosquitto*, void* self, int rc, int, const mqtt5__property*) {
  auto* link = static_cast<MqttLink*>(self);
  if (rc != 0) {
    // Refused by the broker: a bad identity, a name it does not allow.
    QMetaObject::invokeMethod(
        link, [link, reason = QString::fromUtf8(mosquitto_reason_string(rc))] { Q_EMIT link->disconnected(reason); },
        Qt::QueuedConnection);
    return;
  }
  link->connected_ = true;
  link->connectedSinceWait_ = true;
  QMetaObject::invokeMethod(link, [link] { Q_EMIT link->connected(); }, Qt::QueuedConnection);
}

void MqttLink::onDisconnect(mosquitto*, void* self, int rc, const mqtt5__property*) {
  auto* link = static_cast<MqttLink*>(self);
  // exchange lets only the first report of a loss through, and a deliberate stop is not reported
  // as one.
  if (!link->connected_.exchange(false) || link->stopping_) return;
  QMetaObject::invokeMethod(link, [link, reason = reasonOf(rc)] { Q_EMIT link->disconnected(reason); },
                            Qt::QueuedConnection);
}

void MqttLink::onPublish(mosquitto*, void* self, int mid, int reasonCode, const mqtt5__property*) {
  auto* link = static_cast<MqttLink*>(self);
  // MQTT 5 reason codes from 0x80 up are failures: 0x10, no matching subscribers, still counts as
  // accepted, while 0x87, not authorized, does not.
  const bool accepted = reasonCode < 0x80;
  {
    std::lock_guard lock(link->mutex_);
    if (mid == link->finishingId_) {
      // Set for a refusal too: finish() waits for the broker's answer, not for its consent.
      link->finishedAck_ = true;
      link->wake_.notify_all();
    }
  }
  QMetaObject::invokeMethod(link, [link, mid, accepted] { Q_EMIT link->published(mid, accepted); },
                            Qt::QueuedConnection);
}

void MqttLink::onMessage(mosquitto*, void* self, const mosquitto_message* message, const mqtt5__property* list) {
  auto* link = static_cast<MqttLink*>(self);
  QVariantMap properties;
  for (const mosquitto_property* at = list; at;) {
    char* name = nullptr;
    char* value = nullptr;
    // Finds the next user property from this point on, or null when none is left. The library
    // allocates both strings, so they are freed below once copied.
    at = mosquitto_property_read_string_pair(at, MQTT_PROP_USER_PROPERTY, &name, &value, false);
    if (!at) break;
    // A name that occurs twice keeps its last value, as insert replaces the earlier one.
    properties.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    std::free(name);
    std::free(value);
    at = mosquitto_property_next(at);
  }
  QString topic = QString::fromUtf8(message->topic);
  // Copied, because the message belongs to the library and does not outlive this callback, while
  // the queued signal runs later.
  QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
  const bool retained = message->retain;
  if (link->direct_) {
    link->direct_(topic, payload, retained);
    return;
  }
  QMetaObject::invokeMethod(
      link, [link, topic = std::move(topic), payload = std::move(payload), retained, properties] {
        Q_EMIT link->message(topic, payload, retained, properties);
      },
      Qt::QueuedConnection);
}

}  // namespace tovak
