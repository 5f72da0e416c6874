#pragma once

// FLEET_BROKER: the kiosk reports to the developer's MQTT broker, under
// tovak/<FLEET_ID>/, and takes the staff's commands from it. Nothing a
// visitor does ever waits on the broker.
//
//   state       retained: "ready" once the first frame shows, "sleeping" out of
//               office hours, "stopped" at a clean exit, "lost" (the will)
//               when the kiosk vanishes; the word alone, with when it became
//               so as the MQTT 5 user property "since"
//   health      retained JSON (FleetHealthFacts), at start, every minute and
//               at each change of a fault's state
//   visits      the visit log's rows (VISIT_LOG), sent until the broker
//               acknowledges them: the log is the outbox
//   cmd/<name>  the staff's commands (FleetCommand), each answered on
//   cmd-result  {"id", "ok": true} or {"id", "ok": false, "reason"};
//   screenshot/<command id>  the window's picture, PNG, at most 1 MB

#include "services/fleet/fleet_command.h"
#include "services/fleet/fleet_config.h"
#include "services/fleet/fleet_health.h"
#include "services/fleet/mqtt_link.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QQuickWindow;

namespace tovak {

class VisitLog;
class WritePortCommandCubit;

class Fleet : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kHealthEvery{60};
  // A fault's change is published within this.
  static constexpr std::chrono::seconds kFaultsLookedAt{5};
  static constexpr int kMostCommandsASecond = 10;
  // A batch of the outbox: some hundreds of rows, within 64 KB.
  static constexpr int kVisitsBatchRows = 300;
  static constexpr int kVisitsBatchBytes = 64 * 1024;
  // New rows are looked for this often while none waits.
  static constexpr std::chrono::seconds kVisitsLookedAt{5};
  static constexpr qsizetype kMostScreenshotBytes = 1 << 20;

  // What the fleet acts through and reports on; each the kiosk's own.
  struct Parts {
    QQuickWindow* window = nullptr;
    std::function<FleetHealthFacts()> health;
    // The lighting holder, made when first asked (the lamp line opens then).
    std::function<WritePortCommandCubit&()> lighting;
    // A command touches the kiosk as a visitor would: the attract loop's show ends.
    std::function<void()> touched;
    // Whether the kiosk sleeps out of office hours now.
    std::function<bool()> asleep;
    std::shared_ptr<VisitLog> visitLog;  // none without VISIT_LOG
  };

  Fleet(FleetConfig config, Parts parts, QObject* parent = nullptr);
  ~Fleet() override;

  // Connects; the kiosk goes on whether the broker is there or not.
  void start();
  // The first frame is shown: "ready" (or "sleeping").
  void ready();
  // Office hours said the kiosk sleeps, or wakes.
  void sleepingChanged();
  // At a clean exit: "stopped", its acknowledgement awaited a moment.
  void finish();

  const FleetConfig& config() const { return link_.config(); }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onConnected();
  void onDisconnected(const QString& reason);
  void onPublished(int id, bool accepted);
  void onMessage(const QString& topic, const QByteArray& payload, bool retained, const QVariantMap& properties);
  QString state() const;
  void publishState();
  void publishHealth();
  void lookAtFaults();
  // The command's result; a refusal is one log line too.
  void answer(const QString& id, std::optional<FleetRefusal> refusal, const QString& name);
  void act(const FleetCommand& command, const QString& name);
  void sendScreenshot(const QString& id);
  void sendVisits();
  bool rateExceeded();

  MqttLink link_;
  Parts parts_;
  bool ready_ = false;
  bool up_ = false;
  bool toldDown_ = false;
  std::optional<QDateTime> lostAt_;
  QString lastFaults_;
  QTimer healthTimer_;
  QTimer faultsTimer_;
  QTimer visitsTimer_;
  std::deque<QDateTime> recentCommands_;
  // The outbox's batch under way: its message and rows.
  int visitsMessage_ = 0;
  bool visitsAsked_ = false;
  std::vector<std::int64_t> visitsRows_;
  bool toldVisitsRefused_ = false;
  // Screenshots published and not yet acknowledged: message, command id.
  std::map<int, QString> screenshots_;
  QDateTime lastTouch_;
  // The state said last, and since when (a user property of the message).
  QString saidState_;
  QDateTime stateSince_;
};

}  // namespace tovak
