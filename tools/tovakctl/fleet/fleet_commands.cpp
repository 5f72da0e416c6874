/*
 * Runs the `tovakctl fleet` sub-commands against the fleet's MQTT broker. run() picks one from the
 * words given; it reads the staff's keys, opens a link of its own and sits in waitFor() while the
 * event loop delivers the link's signals. status() gathers retained messages and prints the judged
 * result, command() and forget() publish and wait for the reply, and collect() stays on until a
 * signal, storing visit rows on the link's thread. Handlers are attached before the link starts,
 * and a command goes out after its subscriptions stand.
 */
#include "fleet/fleet_commands.h"

#include "fleet/collected_visits.h"
#include "fleet/fleet_status.h"

#include "env/env.h"
#include "native/native.h"
#include "services/fleet/fleet_config.h"
#include "services/fleet/mqtt_link.h"
#include "sqlite/sqlite_database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

namespace tovakctl {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Exit statuses a monitoring system reads (Icinga/Nagios, Zabbix, cron mail).
constexpr int kAllWell = 0;
constexpr int kProblem = 1;
constexpr int kUsageError = 2;
// Stands for more than a broker that is away: missing or refused keys, a kiosk that does not
// answer and a broker with no kiosk on it end with this status too.
constexpr int kUnreachable = 3;

constexpr auto kConnectWithin = 10s;
constexpr auto kAnswerWithin = 10s;

const char* const kUsage =
    "fleet status [--json] [--watch] [--wait SECONDS]\n"
    "       fleet light KIOSK (--apartment NUMBER | --section S --floor F)\n"
    "       fleet all-off KIOSK | fleet screenshot KIOSK -o FILE.png | fleet forget KIOSK\n"
    "       fleet collect DB";

// Flushed line by line, so that a pipe or a log gets the text at once.
void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void complain(const QString& line) { std::fprintf(stderr, "tovakctl fleet: %s\n", line.toUtf8().constData()); }

// Runs the loop until `done` holds or `within` passes; whether it held.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds within) {
  QDeadlineTimer deadline(within);
  // The condition is tested before the deadline, so one that already holds returns without running
  // the loop, and one that came true during the last turn still counts. Each turn runs the loop
  // for about 20 ms, in which sockets, timers and signals get their chance; a result is therefore
  // noticed up to about that much later.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// SIGINT and SIGTERM end a command that runs on (status --watch, collect)
// through the loop, so that it ends cleanly.
class Interrupt {
 public:
  // A signal handler may call very little, but write() is allowed: it puts a byte in a pipe, and
  // the notifier picks that up in the event loop. The pipe does not block, so the handler cannot
  // hang on a full one. If no pipe can be made, no handler is installed and the signals keep the
  // action they had.
  Interrupt() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Static, because a plain signal handler receives nothing but the signal number. It is set
    // before sigaction(), so the handler finds a valid descriptor from its first call.
    writeEnd_ = pipe_[1];
    struct sigaction action {};
    action.sa_handler = [](int) {
      const char byte = 1;
      (void)!::write(writeEnd_, &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { asked_ = true; });
  }
  // Turns true only while an event loop runs, so a long command has to keep coming back to
  // waitFor().
  bool asked() const { return asked_; }

 private:
  static inline int writeEnd_ = -1;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  bool asked_ = false;
};

// The staff's connection to the broker; none (said why) when the keys are
// missing or wrong.
std::optional<tovak::FleetConfig> staffConfig() {
  if (!loadKioskEnv()) return std::nullopt;
  // Three outcomes: nothing when no broker is set, a text when the settings are refused, and
  // otherwise the configuration. The tests below go through them in that order, so the last
  // std::get cannot fail.
  auto config = tovak::FleetConfig::fromEnv(QHostInfo::localHostName());
  if (!config) {
    complain(QStringLiteral("the .env sets no FLEET_BROKER"));
    return std::nullopt;
  }
  if (const QString* refused = std::get_if<QString>(&*config)) {
    complain(*refused);
    return std::nullopt;
  }
  return std::get<tovak::FleetConfig>(std::move(*config));
}

// A broker closes an existing connection when another arrives with the same client id, so two
// commands run at once need different ones. Process 4242 with the random number 0x1f gives
// "tovakctl-status-4242-0000001f"; the random part also keeps equal process numbers on two
// machines apart.
QString uniqueClientId(const char* what) {
  return QStringLiteral("tovakctl-%1-%2-%3")
      .arg(QLatin1String(what))
      .arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Connected within kConnectWithin, and subscribed to `patterns`; false (said why) otherwise.
bool connectAndSubscribe(tovak::MqttLink& link, const QStringList& patterns) {
  bool up = false;
  QString lastReason;
  QObject::connect(&link, &tovak::MqttLink::connected, [&up] { up = true; });
  QObject::connect(&link, &tovak::MqttLink::disconnected, [&lastReason](const QString& why) { lastReason = why; });
  std::set<int> waiting;
  QObject::connect(&link, &tovak::MqttLink::subscribed, [&waiting](int id) { waiting.erase(id); });
  link.start();
  if (!waitFor([&] { return up; }, kConnectWithin)) {
    complain(QStringLiteral("the broker %1:%2 cannot be reached%3")
                 .arg(link.config().host)
                 .arg(link.config().port)
                 .arg(lastReason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lastReason)));
    return false;
  }
  for (const QString& pattern : patterns) waiting.insert(link.subscribe(pattern));
  // This wait has ten seconds of its own, so the whole call can take about twenty. With no
  // patterns the set is empty and it returns true at once, as forget() needs.
  return waitFor([&] { return waiting.empty(); }, kConnectWithin);
}

// --- status -------------------------------------------------------------

QCoro::Task<int> status(QStringList arguments) {
  bool json = false, watch = false;
  int waitSeconds = 3;
  while (!arguments.isEmpty()) {
    const QString option = arguments.takeFirst();
    if (option == QLatin1String("--json")) {
      json = true;
    } else if (option == QLatin1String("--watch")) {
      watch = true;
    } else if (option == QLatin1String("--wait") && !arguments.isEmpty()) {
      bool ok = false;
      waitSeconds = arguments.takeFirst().toInt(&ok);
      // Zero is allowed and means no further wait. A `--wait` with nothing after it does not get
      // here but falls to the usage line below.
      if (!ok || waitSeconds < 0) co_return kUsageError;
    } else {
      std::fprintf(stderr, "usage: tovakctl %s\n", kUsage);
      co_return kUsageError;
    }
  }
  std::optional<tovak::FleetConfig> config = staffConfig();
  if (!config) co_return kUnreachable;
  tovak::MqttLink link(*config, tovak::MqttLink::Session{uniqueClientId("status"), true, std::nullopt});
  std::map<QString, KioskRetained> kiosks;
  bool changed = false;
  // Fills `kiosks` from the retained messages and, with --watch, from the later changes.
  // "tovak/k1/state" splits into three levels with the kiosk's name in the middle; other shapes
  // and names that are no fleet id are passed over. It has to be connected before the
  // subscription, since the broker's retained messages follow that directly.
  QObject::connect(&link, &tovak::MqttLink::message,
                   [&](const QString& topic, const QByteArray& payload, bool, const QVariantMap& properties) {
                     const QStringList levels = topic.split(QLatin1Char('/'));
                     if (levels.size() != 3 || !tovak::isFleetId(levels[1])) return;
                     KioskRetained& kiosk = kiosks[levels[1]];
                     if (levels[2] == QLatin1String("state")) {
                       kiosk.state = QString::fromUtf8(payload);
                       kiosk.stateSince =
                           QDateTime::fromString(properties.value(QStringLiteral("since")).toString(), Qt::ISODate);
                     } else if (levels[2] == QLatin1String("health")) {
                       try {
                         // An empty payload means the retained health was cleared. Text that
                         // cannot be parsed is treated the same way, so old figures do not stay on
                         // show: a kiosk whose state is "ready" then appears as "silent".
                         kiosk.health = payload.isEmpty() ? std::nullopt
                                                          : std::optional(nlohmann::json::parse(payload.toStdString()));
                       } catch (const std::exception&) {
                         kiosk.health.reset();
                       }
                     }
                     // A kiosk forgotten: nothing retained for it any more.
                     if (kiosk.state.isEmpty() && !kiosk.health) kiosks.erase(levels[1]);
                     changed = true;
                   });
  if (!connectAndSubscribe(link, {QStringLiteral("tovak/+/state"), QStringLiteral("tovak/+/health")}))
    co_return kUnreachable;
  // The broker sends what it retains right after the subscription.
  waitFor([] { return false; }, std::chrono::seconds(waitSeconds));
  // Reads `kiosks` afresh at each call, so the watch loop shows what has arrived since. It returns
  // the judged list because the single run takes its exit status from it.
  const auto show = [&] {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::vector<KioskStatus> statuses = fleetStatus(kiosks, now);
    if (json)
      say(QString::fromStdString(statusJson(statuses).dump(2)));
    else
      say(statuses.empty() ? QStringLiteral("no kiosk on the broker") : statusTable(statuses, now));
    return statuses;
  };
  if (!watch) {
    const std::vector<KioskStatus> statuses = show();
    // An empty list would otherwise pass as "all well", as it holds no problem.
    co_return statuses.empty() ? kUnreachable : fleetExitStatus(statuses);
  }
  // Like watch(1): the screen redrawn at each change (and each half minute,
  // for the ages), on the terminal's alternate screen, left as it was at the end.
  Interrupt interrupt;
  std::printf("\x1b[?1049h");
  QDateTime drawn;
  while (!interrupt.asked()) {
    // `drawn` starts invalid, which makes the first turn draw at once.
    if (changed || !drawn.isValid() || drawn.secsTo(QDateTime::currentDateTimeUtc()) >= 30) {
      changed = false;
      drawn = QDateTime::currentDateTimeUtc();
      std::printf("\x1b[H\x1b[2J");
      say(QStringLiteral("tovakctl fleet status: %1:%2, %3 (Ctrl+C ends)")
              .arg(config->host)
              .arg(config->port)
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"))));
      show();
    }
    // Ends at a change or an interrupt, and after a second at the latest, so that the half-minute
    // test above is made often enough.
    waitFor([&] { return changed || interrupt.asked(); }, 1s);
  }
  // Reached because Interrupt turns Ctrl+C into a flag; a process ended by the signal itself would
  // leave the terminal on the alternate screen.
  std::printf("\x1b[?1049l");
  std::fflush(stdout);
  co_return kAllWell;
}

// --- commands to one kiosk -----------------------------------------------

// Sends `name` with `fields` to the kiosk; waits for its result (and, for a
// screenshot, its picture, written to `picture`).
int command(const QString& kiosk, const QString& name, Json fields, const QString& picture = {}) {
  // Checked before anything else, because the name becomes a level of the topic: a "/" or a "+" in
  // it would make a different topic or a wildcard.
  if (!tovak::isFleetId(kiosk)) {
    complain(QStringLiteral("\"%1\" is not a kiosk's name ([a-z0-9-]{1,40})").arg(kiosk));
    return kUsageError;
  }
  std::optional<tovak::FleetConfig> config = staffConfig();
  if (!config) return kUnreachable;
  // 64 random bits as 16 hex digits. Every command to this kiosk is answered on the same topic,
  // and this id tells our answer from those to others.
  const QString id = QStringLiteral("ctl-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
  const QString base = QStringLiteral("tovak/%1/").arg(kiosk);
  tovak::MqttLink link(*config, tovak::MqttLink::Session{uniqueClientId("command"), true, std::nullopt});
  std::optional<Json> result;
  QByteArray shot;
  QObject::connect(&link, &tovak::MqttLink::message, [&](const QString& topic, const QByteArray& payload, bool retained, const QVariantMap&) {
    // A retained message was published before this request, so it cannot be the answer to it.
    if (retained) return;
    if (topic == base + QStringLiteral("screenshot/") + id) shot = payload;
    if (topic != base + QStringLiteral("cmd-result")) return;
    try {
      const Json answer = Json::parse(payload.toStdString());
      // An answer without an id compares as null and does not match. One that is valid JSON but no
      // object makes value() throw, and is passed over like broken JSON.
      if (answer.value("id", Json()) == id.toStdString()) result = answer;
    } catch (const std::exception&) {
    }
  });
  QStringList patterns{base + QStringLiteral("cmd-result")};
  if (!picture.isEmpty()) patterns << base + QStringLiteral("screenshot/") + id;
  // Subscribed before the command is published; a quick kiosk could otherwise answer while nobody
  // listens.
  if (!connectAndSubscribe(link, patterns)) return kUnreachable;
  fields["id"] = id.toStdString();
  fields["sent_at"] = QDateTime::currentMSecsSinceEpoch();
  link.publish(base + QStringLiteral("cmd/") + name, QByteArray::fromStdString(fields.dump()));
  // The result alone ends this wait. For a screenshot, the picture used below is the one that has
  // arrived by then.
  if (!waitFor([&] { return result.has_value(); }, kAnswerWithin)) {
    complain(QStringLiteral("%1 gave no answer within %2 s").arg(kiosk).arg(kAnswerWithin.count()));
    return kUnreachable;
  }
  // An answer without "ok" counts as a refusal.
  if (!result->value("ok", false)) {
    complain(QStringLiteral("%1 refused it: %2").arg(kiosk, QString::fromStdString(result->value("reason", std::string()))));
    return kProblem;
  }
  if (!picture.isEmpty()) {
    QFile file(picture);
    // The empty picture is tested first, because opening for writing truncates: without a picture,
    // a file already at that path stays as it was. A short write counts as a failure as well.
    if (shot.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(shot) != shot.size()) {
      complain(QStringLiteral("the picture could not be written to %1").arg(picture));
      return kProblem;
    }
  }
  return kAllWell;
}

int forget(const QString& kiosk) {
  if (!tovak::isFleetId(kiosk)) return kUsageError;
  std::optional<tovak::FleetConfig> config = staffConfig();
  if (!config) return kUnreachable;
  tovak::MqttLink link(*config, tovak::MqttLink::Session{uniqueClientId("forget"), true, std::nullopt});
  std::set<int> waiting;
  bool refused = false;
  // A refusal is remembered even when the other message is accepted, so clearing half of a kiosk's
  // topics is not reported as success.
  QObject::connect(&link, &tovak::MqttLink::published, [&](int id, bool accepted) {
    waiting.erase(id);
    refused = refused || !accepted;
  });
  if (!connectAndSubscribe(link, {})) return kUnreachable;
  // An empty retained message clears what the broker kept.
  for (const char* what : {"state", "health"})
    waiting.insert(link.publish(QStringLiteral("tovak/%1/%2").arg(kiosk, QLatin1String(what)), {}, true));
  if (!waitFor([&] { return waiting.empty(); }, kAnswerWithin) || refused) {
    complain(QStringLiteral("the broker did not clear %1 (is this identity allowed to?)").arg(kiosk));
    return kProblem;
  }
  return kAllWell;
}

// --- collect --------------------------------------------------------------

int collect(const QString& path) {
  std::optional<tovak::FleetConfig> config = staffConfig();
  if (!config) return kUnreachable;
  // The database belongs to the link's thread, where each message is stored
  // before the broker's acknowledgement goes out.
  auto db = std::make_shared<std::unique_ptr<tovak::SqliteDatabase>>();
  // Done before link.start(), so a path that cannot be opened ends the command before any message
  // is taken. WAL lets other connections read the collection while rows are being written.
  try {
    *db = std::make_unique<tovak::SqliteDatabase>(path, tovak::SqliteDatabase::Mode::ReadWriteCreate);
    (*db)->setBusyTimeout(5000);
    (*db)->single("PRAGMA journal_mode=WAL");
    (*db)->execute("PRAGMA synchronous=NORMAL");
    collected::create(**db);
  } catch (const std::exception& error) {
    complain(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(error.what())));
    return kProblem;
  }
  // A fixed client id and no clean start: what kiosks publish while the
  // collector is away waits at the broker.
  tovak::MqttLink link(*config, tovak::MqttLink::Session{QStringLiteral("tovak-collector-") + config->id, false, std::nullopt});
  // Atomic because the link's thread adds to it while this thread reads it for the closing line.
  std::atomic<std::int64_t> stored = 0;
  link.handleOnOwnThread([db, path, &stored](const QString& topic, const QByteArray& payload, bool) {
    const QStringList levels = topic.split(QLatin1Char('/'));
    // The kiosk's name is not tested here; store() does that and counts the rows of a bad one as
    // refused.
    if (levels.size() != 3 || levels[2] != QLatin1String("visits")) return;
    nlohmann::json rows;
    try {
      rows = nlohmann::json::parse(payload.toStdString());
    } catch (const nlohmann::json::exception&) {
      std::fprintf(stderr, "tovakctl fleet collect: a message from %s is not JSON\n", levels[1].toUtf8().constData());
      // Returning lets the acknowledgement go out, so a message that can never be parsed is
      // dropped instead of holding up those behind it.
      return;
    }
    // The broker's acknowledgement goes out when this returns: until the rows
    // are stored (a full disk freed, a lock let go), it does not, and the
    // broker keeps them for this session, even through a stop (which then
    // waits for systemd's kill). One line when it fails, one when it stores
    // again.
    for (bool told = false;;) {
      try {
        // Trying again with the same rows is harmless: any that are already held are ignored by
        // their row_id and add nothing to the count.
        const collected::Stored result = collected::store(**db, levels[1], rows);
        stored += result.added;
        if (result.refused > 0)
          std::fprintf(stderr, "tovakctl fleet collect: %d rows from %s not whole, not stored\n", result.refused,
                       levels[1].toUtf8().constData());
        if (told) std::fprintf(stderr, "tovakctl fleet collect: %s is written again\n", path.toUtf8().constData());
        return;
      } catch (const std::exception& error) {
        // exchange() gives the old value, so the first failure prints and the following ones stay
        // quiet until a store succeeds.
        if (!std::exchange(told, true))
          std::fprintf(stderr, "tovakctl fleet collect: %s: %s; tried again every second\n", path.toUtf8().constData(),
                       error.what());
        std::this_thread::sleep_for(1s);
      }
    }
  });
  bool up = false;
  // Runs at each connection, not just the first, so the subscription is asked for again after a
  // break.
  QObject::connect(&link, &tovak::MqttLink::connected, [&] {
    if (!std::exchange(up, true)) std::fprintf(stderr, "tovakctl fleet collect: connected to %s:%d\n", config->host.toUtf8().constData(), config->port);
    link.subscribe(QStringLiteral("tovak/+/visits"));
    tovak::native::notifyServiceManager("READY=1");
  });
  QObject::connect(&link, &tovak::MqttLink::disconnected, [&](const QString& why) {
    if (std::exchange(up, false) || why.isEmpty()) return;
    std::fprintf(stderr, "tovakctl fleet collect: the broker %s:%d is away (%s); connecting again\n",
                 config->host.toUtf8().constData(), config->port, why.toUtf8().constData());
  });
  Interrupt interrupt;
  // The watchdog, as the kiosk's: pinged from this loop.
  QTimer watchdog;
  // A third of the interval leaves room for a late ping: with 30 s allowed, one goes out every 10
  // s. Zero means that no watchdog is set, and the timer stays off.
  if (const auto every = tovak::native::serviceWatchdogInterval(); every.count() > 0) {
    QObject::connect(&watchdog, &QTimer::timeout, [] { tovak::native::notifyServiceManager("WATCHDOG=1"); });
    watchdog.start(std::chrono::duration_cast<std::chrono::milliseconds>(every / 3));
  }
  link.start();
  // A hundred years stands for "no limit"; in milliseconds that still fits easily in 64 bits.
  waitFor([&] { return interrupt.asked(); }, std::chrono::hours(24 * 365 * 100));
  tovak::native::notifyServiceManager("STOPPING=1");
  std::fprintf(stderr, "tovakctl fleet collect: %lld rows stored this run\n", static_cast<long long>(stored.load()));
  return kAllWell;
}

QCoro::Task<int> run(QStringList arguments) {
  const QString what = arguments.isEmpty() ? QString() : arguments.takeFirst();
  if (what == QLatin1String("status")) co_return co_await status(arguments);
  // Tested before a kiosk's name is taken off the list, because the word after `collect` is a
  // file.
  if (what == QLatin1String("collect") && arguments.size() == 1) co_return collect(arguments.front());
  const QString kiosk = arguments.isEmpty() ? QString() : arguments.takeFirst();
  if (what == QLatin1String("all-off") && arguments.isEmpty()) co_return command(kiosk, what, Json::object());
  if (what == QLatin1String("forget") && arguments.isEmpty()) co_return forget(kiosk);
  if (what == QLatin1String("screenshot") && arguments.size() == 2 && arguments.front() == QLatin1String("-o"))
    co_return command(kiosk, what, Json::object(), arguments.back());
  if (what == QLatin1String("light")) {
    // Starts as null and becomes an object when the first key is set.
    Json fields;
    bool ok = true;
    // Finds an option wherever it stands and reads the word after it, so `--floor 7 --section 2`
    // works as well as the other order. An absent option, a missing value and a word that is no
    // number all give nothing.
    const auto number = [&](const QString& option) -> std::optional<int> {
      const qsizetype at = arguments.indexOf(option);
      if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
      const int value = arguments.at(at + 1).toInt(&ok);
      return ok ? std::optional(value) : std::nullopt;
    };
    if (const auto apartment = number(QStringLiteral("--apartment")); apartment && arguments.size() == 2) {
      fields["apartment"] = *apartment;
      co_return command(kiosk, what, fields);
    }
    const auto section = number(QStringLiteral("--section"));
    const auto floor = number(QStringLiteral("--floor"));
    // The exact size rules out extra words: `--apartment 12 --floor 3` has four, too many for the
    // apartment form, and lacks a section for this one, so it ends at the usage line.
    if (section && floor && arguments.size() == 4) {
      fields["section"] = *section;
      fields["floor"] = *floor;
      co_return command(kiosk, what, fields);
    }
  }
  std::fprintf(stderr, "usage: tovakctl %s\n", kUsage);
  co_return kUsageError;
}

}  // namespace

Command fleetCommand() {
  return {QStringLiteral("fleet"), QStringLiteral("fleet status|light|all-off|screenshot|forget|collect ..."),
          QStringLiteral("the kiosks on the fleet's broker: their state and faults (exit 0 all well, 1 a problem, "
                         "3 no broker or no kiosk), commands to one, the collection of their visits"),
          run};
}

}  // namespace tovakctl
