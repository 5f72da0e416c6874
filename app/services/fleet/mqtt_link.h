#pragma once

// The fleet's connection to its MQTT broker, through libmosquitto (MQTT 5,
// keepalive 30 s) on a thread of its own: connecting looks the broker's
// name up and shakes hands with a blocking call, and the kiosk never waits
// on the broker. Whatever the broker says reaches the UI thread's loop as a
// signal. Lost, it connects again by itself, 1 s after the loss and then at
// twice the wait each time up to a minute.

#include "services/fleet/fleet_config.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

namespace tovak {

class MqttLink : public QObject {
  Q_OBJECT

 public:
  static constexpr int kKeepaliveSeconds = 30;
  static constexpr std::chrono::seconds kLongestWait{60};

  // Published by the broker for the kiosk when it vanishes: retained, QoS 1.
  struct Will {
    QString topic;
    QByteArray payload;
  };
  // Who connects: a kiosk (a clean session and its will) or a staff's tool;
  // a collector keeps its session at the broker (not clean) under a fixed id,
  // so that what comes while it is away waits there.
  struct Session {
    QString clientId;
    bool clean = true;
    std::optional<Will> will;
  };

  MqttLink(FleetConfig config, Session session, QObject* parent = nullptr);
  // Disconnects at once (the will is published) unless finish() ran.
  ~MqttLink() override;

  // A handler for every message, called on the link's own thread before the
  // broker's QoS 1 acknowledgement goes out (libmosquitto acknowledges once
  // its callback returns): what it has stored when it returns is safe from a
  // kill. With one, message() is not emitted. Set before start().
  using DirectHandler = std::function<void(const QString& topic, const QByteArray& payload, bool retained)>;
  void handleOnOwnThread(DirectHandler handler) { direct_ = std::move(handler); }

  void start();
  // A QoS 1 message; its id, which published() names, or 0 when the link is
  // down (nothing is queued: the caller sends again once connected).
  // MQTT 5 user properties go with it: `properties`, name and value each.
  int publish(const QString& topic, const QByteArray& payload, bool retain = false,
              const QList<std::pair<QString, QString>>& properties = {});
  // QoS 1; its message id, which subscribed() names once the broker holds it.
  int subscribe(const QString& pattern);
  // At a clean exit: `payload` published retained on `topic`, its
  // acknowledgement awaited at most `wait`, then a clean disconnect, so the
  // broker publishes no will.
  void finish(const QString& topic, const QByteArray& payload, std::chrono::milliseconds wait,
              const QList<std::pair<QString, QString>>& properties = {});

  const FleetConfig& config() const { return config_; }

 Q_SIGNALS:
  void connected();
  // The connection ended or could not be made; `reason` names why.
  void disconnected(const QString& reason);
  // The broker acknowledged message `id`; `accepted` unless its reason code refused it.
  void published(int id, bool accepted);
  void subscribed(int id);
  // With the message's MQTT 5 user properties, by name.
  void message(const QString& topic, const QByteArray& payload, bool retained, const QVariantMap& properties);

 private:
  void run();
  void waitBeforeTrying(std::chrono::seconds wait);

  static void onConnect(mosquitto*, void* self, int rc, int flags, const mqtt5__property*);
  static void onDisconnect(mosquitto*, void* self, int rc, const mqtt5__property*);
  static void onPublish(mosquitto*, void* self, int mid, int reasonCode, const mqtt5__property*);
  static void onMessage(mosquitto*, void* self, const mosquitto_message* message, const mqtt5__property*);
  static void onSubscribe(mosquitto*, void* self, int mid, int count, const int* granted, const mqtt5__property*);

  const FleetConfig config_;
  const Session session_;
  DirectHandler direct_;
  mosquitto* mosq_ = nullptr;
  std::atomic<bool> connected_ = false;
  std::atomic<bool> connectedSinceWait_ = false;
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  int finishingId_ = 0;  // under mutex_
  bool finishedAck_ = false;
  std::thread thread_;
};

}  // namespace tovak
