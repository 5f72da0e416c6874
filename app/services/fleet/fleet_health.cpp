/*
 * Turns a snapshot of the kiosk's state into the JSON that is published, and into a short text
 * that tells one fault state from another. toJson writes absent parts as null rather than leaving
 * their keys out, and faults joins only the values that mark trouble.
 */
#include "services/fleet/fleet_health.h"

#include <QStringList>

#include <cmath>

namespace tovak {

nlohmann::ordered_json isoTime(const QDateTime& at) {
  if (!at.isValid()) return nullptr;
  const QDateTime local = at.toLocalTime();
  // Qt::ISODate writes no offset for plain local time, so the time is first given a fixed one:
  // 09:00 UTC in a +03:00 zone ends as 12:00:00+03:00.
  return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

nlohmann::ordered_json FleetHealthFacts::toJson() const {
  using Json = nlohmann::ordered_json;
  Json health;
  health["at"] = isoTime(at);
  health["version"] = version.toStdString();
  health["started_at"] = isoTime(startedAt);
  health["lamp_line"] = Json{{"state", lampLine.state.toStdString()}, {"since", isoTime(lampLine.since)}};
  health["sales_server"] = Json{{"last_ok_at", isoTime(salesServer.lastOkAt)},
                                {"fault", salesServer.fault.isEmpty() ? Json(nullptr) : Json(salesServer.fault.toStdString())},
                                {"since", isoTime(salesServer.since)}};
  health["renderers"] = Json{{"restarts", renderers.restarts}, {"given_up", renderers.givenUp}};
  // Keeps one decimal: 123.456 becomes 1234.56, then 1235, then 123.5.
  health["resident_mb"] = std::round(residentMb * 10) / 10;
  health["plan_store"] = planStore ? Json{{"bytes", planStore->bytes}, {"entries", planStore->entries}} : Json(nullptr);
  health["visit_log"] = visitLog ? Json{{"rows", visitLog->rows}, {"unsent", visitLog->unsent}, {"dropped", visitLog->dropped}}
                                 : Json(nullptr);
  health["last_touch_s"] = lastTouchSeconds ? Json(*lastTouchSeconds) : Json(nullptr);
  health["route"] = route.toStdString();
  return health;
}

QString FleetHealthFacts::faults() const {
  // A quiet kiosk gives "up||0|0". Restarts and unsent rows are left out, so their changes do not
  // alter the text.
  return QStringList{lampLine.state, salesServer.fault, QString::number(renderers.givenUp),
                     QString::number(visitLog ? visitLog->dropped : 0)}
      .join(QLatin1Char('|'));
}

}  // namespace tovak
