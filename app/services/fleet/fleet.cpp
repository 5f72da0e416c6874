/*
 * Ties the kiosk to an MQTT broker: it publishes state, health, visit rows and screenshots, and
 * carries out the commands that arrive. The link's signals drive most of it: a connection
 * subscribes and publishes, a message passes the rate limit and the parser on its way to an action
 * or a refusal, and an acknowledgement completes the screenshot or visit batch it belongs to.
 * Three timers add regular health, fault checks and new visit rows. State waits for both the first
 * frame and a live link, and visits go one batch at a time. start() sets timers and link going,
 * and finish() stops them.
 */
#include "services/fleet/fleet.h"

#include "log/log.h"
#include "services/com_port_commands/write_port_command_cubit.h"
#include "services/visit_log/visit_log.h"
#include "services/visitor_input.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace tovak {
namespace {

using Json = nlohmann::ordered_json;

QByteArray encodedPng(const QImage& picture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return png;
}

// The picture as PNG, scaled down until it fits `most` bytes.
QByteArray screenshotPng(QImage picture, qsizetype most) {
  QByteArray png = encodedPng(picture);
  // Each pass keeps three quarters of the width and the height in proportion, so about 9/16 of the
  // pixels: 1920 wide becomes 1440, then 1080. A width of 64 or less ends the loop whatever the
  // size in bytes.
  while (png.size() > most && picture.width() > 64) {
    picture = picture.scaledToWidth(picture.width() * 3 / 4, Qt::SmoothTransformation);
    png = encodedPng(picture);
  }
  return png;
}

}  // namespace

// config goes to link_ without a move, because the same call also reads its id and topic and the
// order in which arguments are evaluated is not fixed.
Fleet::Fleet(FleetConfig config, Parts parts, QObject* parent)
    : QObject(parent),
      link_(config, MqttLink::Session{QStringLiteral("tovak-kiosk-") + config.id, true,
                                      MqttLink::Will{config.topic(QStringLiteral("state")), QByteArrayLiteral("lost")}}),
      parts_(std::move(parts)) {
  connect(&link_, &MqttLink::connected, this, &Fleet::onConnected);
  connect(&link_, &MqttLink::disconnected, this, &Fleet::onDisconnected);
  connect(&link_, &MqttLink::published, this, &Fleet::onPublished);
  connect(&link_, &MqttLink::message, this, &Fleet::onMessage);
  healthTimer_.setInterval(kHealthEvery);
  connect(&healthTimer_, &QTimer::timeout, this, &Fleet::publishHealth);
  faultsTimer_.setInterval(kFaultsLookedAt);
  connect(&faultsTimer_, &QTimer::timeout, this, &Fleet::lookAtFaults);
  visitsTimer_.setInterval(kVisitsLookedAt);
  connect(&visitsTimer_, &QTimer::timeout, this, &Fleet::sendVisits);
  // Installed on the application, the filter sees events for the objects of its thread, whichever
  // window or item they go to.
  QCoreApplication::instance()->installEventFilter(this);
}

Fleet::~Fleet() {
  // The application object may be gone before this one; instance() is null then.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool Fleet::eventFilter(QObject* watched, QEvent* event) {
  // Only the time is noted. QObject's own filter returns false, so the event still reaches its
  // receiver.
  if (isVisitorInput(*event)) lastTouch_ = QDateTime::currentDateTimeUtc();
  return QObject::eventFilter(watched, event);
}

void Fleet::start() {
  if (!parts_.visitLog)
    qCInfo(lcApp).noquote() << QStringLiteral("Fleet: VISIT_LOG is off, so the kiosk's visits are not sent");
  healthTimer_.start();
  faultsTimer_.start();
  visitsTimer_.start();
  link_.start();
}

QString Fleet::state() const {
  // Empty until ready() is called, which publishState() takes as nothing to say; a connection made
  // before the first frame therefore announces no state.
  if (!ready_) return {};
  return parts_.asleep && parts_.asleep() ? QStringLiteral("sleeping") : QStringLiteral("ready");
}

void Fleet::ready() {
  ready_ = true;
  publishState();
}

void Fleet::sleepingChanged() { publishState(); }

void Fleet::finish() {
  // The timers stop first, so none of them publishes anything after "stopped".
  healthTimer_.stop();
  faultsTimer_.stop();
  visitsTimer_.stop();
  link_.finish(config().topic(QStringLiteral("state")), QByteArrayLiteral("stopped"), std::chrono::seconds(2),
               {{QStringLiteral("since"), QString::fromStdString(isoTime(QDateTime::currentDateTimeUtc()).get<std::string>())}});
}

void Fleet::onConnected() {
  const FleetConfig& broker = config();
  // lostAt_ is also set when the very first attempt fails, so a kiosk that reaches the broker only
  // after 90 s of trying logs "back after 90 s" too.
  if (lostAt_)
    qCInfo(lcApp).noquote() << QStringLiteral("Fleet: the broker %1:%2 is back after %3 s")
                                   .arg(broker.host)
                                   .arg(broker.port)
                                   .arg(lostAt_->secsTo(QDateTime::currentDateTimeUtc()));
  else
    qCInfo(lcApp).noquote() << QStringLiteral("Fleet: connected to %1:%2 as %3").arg(broker.host).arg(broker.port).arg(broker.id);
  // Set before the calls below, since publishState() and sendVisits() do nothing while it is
  // false.
  up_ = true;
  toldDown_ = false;
  lostAt_.reset();
  link_.subscribe(broker.topic(QStringLiteral("cmd/#")));
  publishState();
  publishHealth();
  sendVisits();
}

void Fleet::onDisconnected(const QString& reason) {
  const FleetConfig& broker = config();
  // The outbox's batch under way is sent again after the reconnection.
  visitsMessage_ = 0;
  // Forgotten here, so an acknowledgement arriving later no longer answers these commands.
  screenshots_.clear();
  // The first report after a live link starts the outage clock. The next failed attempt logs one
  // failure, and further ones stay silent until onConnected() clears toldDown_. lostAt_ keeps its
  // first value, so the outage is measured from its beginning.
  if (up_) {
    up_ = false;
    lostAt_ = QDateTime::currentDateTimeUtc();
    qCInfo(lcApp).noquote() << QStringLiteral("Fleet: the broker %1:%2 is lost (%3); connecting again")
                                   .arg(broker.host)
                                   .arg(broker.port)
                                   .arg(reason);
  } else if (!toldDown_) {
    toldDown_ = true;
    if (!lostAt_) lostAt_ = QDateTime::currentDateTimeUtc();
    logFailure(lcApp(), QStringLiteral("Fleet: the broker %1:%2 cannot be reached (%3); trying again, every minute at most")
                            .arg(broker.host)
                            .arg(broker.port)
                            .arg(reason));
  }
}

void Fleet::publishState() {
  const QString now = state();
  // Not before the commands' subscription is asked for on this connection
  // (the link may be up before this loop hears of it): a kiosk said ready
  // hears the staff's commands.
  if (now.isEmpty() || !up_) return;
  // Only a new word moves the time. A kiosk ready since 9:00 whose broker returns at 11:00
  // publishes "ready" again, still since 9:00; the repeat is needed because the will may have put
  // "lost" on the topic meanwhile.
  if (now != saidState_) {
    saidState_ = now;
    stateSince_ = QDateTime::currentDateTimeUtc();
  }
  link_.publish(config().topic(QStringLiteral("state")), now.toUtf8(), true,
                {{QStringLiteral("since"), QString::fromStdString(isoTime(stateSince_).get<std::string>())}});
}

void Fleet::publishHealth() {
  FleetHealthFacts facts = parts_.health();
  facts.at = QDateTime::currentDateTimeUtc();
  if (lastTouch_.isValid()) facts.lastTouchSeconds = lastTouch_.secsTo(facts.at);
  // Noted at each publication, timed or not, so lookAtFaults() compares with what was last
  // published.
  lastFaults_ = facts.faults();
  link_.publish(config().topic(QStringLiteral("health")), QByteArray::fromStdString(facts.toJson().dump()), true);
}

void Fleet::lookAtFaults() {
  if (parts_.health().faults() != lastFaults_) publishHealth();
}

// A sliding window over the last second. Refused commands are not recorded, so a flood does not
// prolong its own refusal: with ten taken between 0 and 90 ms, one at 500 ms is refused, and one
// at 1000 ms passes because the entry from 0 ms has dropped out.
bool Fleet::rateExceeded() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  while (!recentCommands_.empty() && recentCommands_.front().msecsTo(now) >= 1000) recentCommands_.pop_front();
  if (static_cast<int>(recentCommands_.size()) >= kMostCommandsASecond) return true;
  recentCommands_.push_back(now);
  return false;
}

void Fleet::onMessage(const QString& topic, const QByteArray& payload, bool retained, const QVariantMap&) {
  const QString prefix = config().topic(QStringLiteral("cmd/"));
  if (!topic.startsWith(prefix)) return;
  const QString name = topic.mid(prefix.size());
  // Counted before parsing, so malformed commands use up the allowance too. The refusal waits
  // until after parsing, which supplies the id to answer with.
  const bool tooMany = rateExceeded();
  const auto parsed =
      parseFleetCommand(name, payload, retained, QDateTime::currentDateTimeUtc().toMSecsSinceEpoch());
  if (const RefusedCommand* refused = std::get_if<RefusedCommand>(&parsed)) {
    answer(refused->id, tooMany ? FleetRefusal::tooMany : refused->refusal, name);
    return;
  }
  const FleetCommand& command = std::get<FleetCommand>(parsed);
  if (tooMany) return answer(command.id, FleetRefusal::tooMany, name);
  // Sleep holds back only the light command; all-off, health and screenshot still go through.
  if (command.kind == FleetCommand::Kind::light && parts_.asleep && parts_.asleep())
    return answer(command.id, FleetRefusal::closed, name);
  act(command, name);
}

void Fleet::answer(const QString& id, std::optional<FleetRefusal> refusal, const QString& name) {
  Json result;
  // A command without an id is answered with a JSON null, not an empty string.
  result["id"] = id.isEmpty() ? Json(nullptr) : Json(id.toStdString());
  result["ok"] = !refusal;
  if (refusal) {
    result["reason"] = refusalReason(*refusal).toStdString();
    // The name comes from the topic and may be long, so the log takes 32 characters. The
    // three-argument arg() fills all places in one go, so a "%1" inside the name is not replaced.
    qCInfo(lcApp).noquote() << QStringLiteral("Fleet: command %1 %2 refused: %3")
                                   .arg(name.left(32), id.isEmpty() ? QStringLiteral("(no id)") : id,
                                        refusalReason(*refusal));
  }
  link_.publish(config().topic(QStringLiteral("cmd-result")), QByteArray::fromStdString(result.dump()));
}

void Fleet::act(const FleetCommand& command, const QString& name) {
  switch (command.kind) {
    case FleetCommand::Kind::light:
      if (parts_.touched) parts_.touched();
      parts_.lighting().showOnly({command.lamp});
      qCInfo(lcApp).noquote() << QStringLiteral("Fleet: command light %1: lamp %2").arg(command.id).arg(command.lamp);
      return answer(command.id, std::nullopt, name);
    case FleetCommand::Kind::allOff:
      if (parts_.touched) parts_.touched();
      parts_.lighting().writeCommandDisableEnableAllInPort();
      qCInfo(lcApp).noquote() << QStringLiteral("Fleet: command all-off %1").arg(command.id);
      return answer(command.id, std::nullopt, name);
    case FleetCommand::Kind::health:
      publishHealth();
      return answer(command.id, std::nullopt, name);
    case FleetCommand::Kind::screenshot:
      return sendScreenshot(command.id);
  }
}

void Fleet::sendScreenshot(const QString& id) {
  if (!parts_.window) return answer(id, FleetRefusal::unknownCommand, QStringLiteral("screenshot"));
  // Read on this thread, encoded on a worker: a PNG of the whole screen takes tens of milliseconds.
  const QImage picture = parts_.window->grabWindow();
  // A child of this object, so if the fleet is destroyed first, the watcher goes too and the
  // handler never runs.
  auto* watcher = new QFutureWatcher<QByteArray>(this);
  connect(watcher, &QFutureWatcher<QByteArray>::finished, this, [this, watcher, id] {
    watcher->deleteLater();
    const int message = link_.publish(config().topic(QStringLiteral("screenshot/") + id), watcher->result());
    // The result once the picture is acknowledged: a tool waiting for the
    // result then finds the picture there.
    if (message) screenshots_[message] = id;
  });
  // Set after the connection above, so that a quick finish is not missed.
  watcher->setFuture(QtConcurrent::run(screenshotPng, picture, kMostScreenshotBytes));
}

void Fleet::onPublished(int id, bool accepted) {
  if (const auto shot = screenshots_.find(id); shot != screenshots_.end()) {
    // Copied before the erase, which destroys the map's own string.
    const QString command = shot->second;
    screenshots_.erase(shot);
    return answer(command, std::nullopt, QStringLiteral("screenshot"));
  }
  // Zero in visitsMessage_ means no batch is under way, so an id of zero must not match it.
  if (id == 0 || id != visitsMessage_) return;
  visitsMessage_ = 0;
  if (!accepted) {
    // The broker's access control, a quota: the rows stay and go again later.
    if (!std::exchange(toldVisitsRefused_, true))
      logFailure(lcApp(), QStringLiteral("Fleet: the broker refused the visit rows; they are kept and sent again"));
    // The next try is left to visitsTimer_; asking again at once could loop without pause against
    // a broker that keeps refusing.
    return;
  }
  toldVisitsRefused_ = false;
  parts_.visitLog->markSent(std::move(visitsRows_));
  visitsRows_.clear();
  // Goes straight on to the next batch, so a backlog does not wait for the timer: 1000 small rows
  // leave as 300, 300, 300 and 100.
  sendVisits();
}

void Fleet::sendVisits() {
  // visitsAsked_ covers the wait for the log's rows, visitsMessage_ the wait for the broker.
  // Without both, a timer tick in between could send the same rows twice.
  if (!up_ || !parts_.visitLog || visitsMessage_ != 0 || visitsAsked_) return;
  visitsAsked_ = true;
  parts_.visitLog->nextUnsent(config().id, kVisitsBatchRows, kVisitsBatchBytes,
                              [fleet = QPointer<Fleet>(this)](visit_table::Outgoing outgoing) {
                                // The log may reply after the fleet is gone; the QPointer is null
                                // then.
                                if (!fleet) return;
                                // Cleared ahead of the returns below, or one empty reply would
                                // block all later batches.
                                fleet->visitsAsked_ = false;
                                // The link is checked again, as it may have dropped while the log
                                // was being read.
                                if (!fleet->up_ || outgoing.rowIds.empty()) return;
                                const int message =
                                    fleet->link_.publish(fleet->config().topic(QStringLiteral("visits")), outgoing.payload);
                                if (message == 0) return;
                                // Number and rows are set together, so the acknowledgement marks
                                // exactly the rows that this message carried.
                                fleet->visitsMessage_ = message;
                                fleet->visitsRows_ = std::move(outgoing.rowIds);
                              });
}

}  // namespace tovak
