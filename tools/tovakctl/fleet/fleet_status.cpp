/*
 * Judges what the broker holds about each kiosk and puts it into a table or JSON. fleetStatus()
 * combines the kiosk's own state with the age and the contents of its last health message into one
 * problem flag, and puts the problems first. The exit status and both outputs work from that list
 * and judge nothing again. The caller passes in the time, so all ages in one listing refer to the
 * same moment.
 */
#include "fleet/fleet_status.h"

#include <algorithm>

namespace tovakctl {
namespace {

// Anything but a string gives an invalid time. The health then has no age, and fleetStatus() takes
// it as stale.
QDateTime timeOf(const nlohmann::json& value) {
  if (!value.is_string()) return {};
  return QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODateWithMs);
}

// A path absent from the health object takes a default that means "no fault", so a kiosk that does
// not report a part is not blamed for it.
QStringList faultsOf(const nlohmann::json& health) {
  QStringList faults;
  if (health.value("/lamp_line/state"_json_pointer, std::string()) == "down") faults << QStringLiteral("lamp line down");
  if (const auto fault = health.value("/sales_server/fault"_json_pointer, nlohmann::json()); fault.is_string())
    faults << QStringLiteral("sales server: %1").arg(QString::fromStdString(fault.get<std::string>()));
  if (const std::int64_t given = health.value("/renderers/given_up"_json_pointer, std::int64_t{0}); given > 0)
    faults << QStringLiteral("plans given up: %1").arg(given);
  if (const std::int64_t dropped = health.value("/visit_log/dropped"_json_pointer, std::int64_t{0}); dropped > 0)
    faults << QStringLiteral("visit rows dropped: %1").arg(dropped);
  return faults;
}

// The unit changes at two of the next one, and the division rounds down: 119 gives "119 s", 120 "2
// min", 7199 "119 min" and 7200 "2 h".
QString age(std::int64_t seconds) {
  if (seconds < 120) return QStringLiteral("%1 s").arg(seconds);
  if (seconds < 7200) return QStringLiteral("%1 min").arg(seconds / 60);
  if (seconds < 172800) return QStringLiteral("%1 h").arg(seconds / 3600);
  return QStringLiteral("%1 d").arg(seconds / 86400);
}

}  // namespace

std::vector<KioskStatus> fleetStatus(const std::map<QString, KioskRetained>& kiosks, const QDateTime& now) {
  std::vector<KioskStatus> statuses;
  for (const auto& [id, held] : kiosks) {
    KioskStatus status{id, held.state, held.stateSince, std::nullopt, {}, false};
    if (held.health) {
      if (const QDateTime at = timeOf(held.health->value("at", nlohmann::json())); at.isValid())
        status.healthAgeSeconds = at.secsTo(now);
      status.faults = faultsOf(*held.health);
    }
    const bool stale = !status.healthAgeSeconds || *status.healthAgeSeconds > kSilentAfterSeconds;
    // Only "ready" is doubted when the health is old or missing. A sleeping kiosk stays "sleeping"
    // and fine at any age, while an empty or other state is a problem below in any case.
    if (status.state == QLatin1String("ready") && stale) status.state = QStringLiteral("silent");
    const bool fine = status.state == QLatin1String("ready") || status.state == QLatin1String("sleeping");
    status.problem = !fine || !status.faults.isEmpty();
    statuses.push_back(std::move(status));
  }
  // The map yields the kiosks by id and a stable sort keeps that order within both groups: a
  // (fine), b (problem), c (problem) becomes b, c, a.
  std::stable_sort(statuses.begin(), statuses.end(),
                   [](const KioskStatus& a, const KioskStatus& b) { return a.problem > b.problem; });
  return statuses;
}

int fleetExitStatus(const std::vector<KioskStatus>& kiosks) {
  // An empty list gives 0, so a caller that minds having no kiosks must test for that itself, as
  // status() does.
  return std::any_of(kiosks.begin(), kiosks.end(), [](const KioskStatus& kiosk) { return kiosk.problem; }) ? 1 : 0;
}

QString statusTable(const std::vector<KioskStatus>& kiosks, const QDateTime& now) {
  QStringList lines;
  // A negative width pads on the right. Longer text is not cut but pushes the rest of its line
  // along.
  lines << QStringLiteral("%1  %2  %3  %4  %5").arg(QStringLiteral("KIOSK"), -24).arg(QStringLiteral("STATE"), -9)
               .arg(QStringLiteral("SINCE"), -8).arg(QStringLiteral("HEALTH"), -7).arg(QStringLiteral("FAULTS"));
  for (const KioskStatus& kiosk : kiosks)
    lines << QStringLiteral("%1  %2  %3  %4  %5")
                 .arg(kiosk.id, -24)
                 .arg(kiosk.state.isEmpty() ? QStringLiteral("-") : kiosk.state, -9)
                 .arg(kiosk.since.isValid() ? age(kiosk.since.secsTo(now)) : QStringLiteral("-"), -8)
                 .arg(kiosk.healthAgeSeconds ? age(*kiosk.healthAgeSeconds) : QStringLiteral("-"), -7)
                 .arg(kiosk.faults.isEmpty() ? QStringLiteral("-") : kiosk.faults.join(QStringLiteral("; ")));
  return lines.join(QLatin1Char('\n'));
}

// Unknown values are written as null and not left out, so every row has the same six keys in the
// same order.
nlohmann::ordered_json statusJson(const std::vector<KioskStatus>& kiosks) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const KioskStatus& kiosk : kiosks) {
    nlohmann::ordered_json row;
    row["id"] = kiosk.id.toStdString();
    row["state"] = kiosk.state.isEmpty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(kiosk.state.toStdString());
    row["since"] = kiosk.since.isValid() ? nlohmann::ordered_json(kiosk.since.toString(Qt::ISODate).toStdString())
                                         : nlohmann::ordered_json(nullptr);
    row["health_age_s"] = kiosk.healthAgeSeconds ? nlohmann::ordered_json(*kiosk.healthAgeSeconds) : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json faults = nlohmann::ordered_json::array();
    for (const QString& fault : kiosk.faults) faults.push_back(fault.toStdString());
    row["faults"] = faults;
    row["problem"] = kiosk.problem;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace tovakctl
