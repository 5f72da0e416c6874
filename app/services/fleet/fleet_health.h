#pragma once

// The kiosk's health as the fleet publishes it (tovak/<id>/health, retained):
// what the head office's tools read. A key may be added, never renamed.
//
//   at                            when this health was published, ISO 8601 with the offset
//   version, started_at           the kiosk's version and start
//   lamp_line                     {"state": "up" | "down" | "none", "since"}; none: no NAME_PORT
//   sales_server                  {"last_ok_at", "fault", "since"}; fault null while it answers
//   renderers                     {"restarts", "given_up"}: plan renderers stopped and started
//                                 again, drawings given up, since start
//   resident_mb                   the kiosk's memory
//   plan_store                    {"bytes", "entries"}; null without PLANS_AHEAD
//   visit_log                     {"rows", "unsent", "dropped"}; null without VISIT_LOG
//   last_touch_s, route           seconds since the last touch (null: none yet), the page on top

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace tovak {

struct FleetHealthFacts {
  QDateTime at;  // when it was published
  QString version;
  QDateTime startedAt;
  struct LampLine {
    QString state = QStringLiteral("none");
    QDateTime since;
  } lampLine;
  struct SalesServer {
    QDateTime lastOkAt;
    QString fault;  // empty while it answers
    QDateTime since;
  } salesServer;
  struct Renderers {
    std::int64_t restarts = 0;
    std::int64_t givenUp = 0;
  } renderers;
  double residentMb = 0;
  struct PlanStore {
    std::int64_t bytes = 0;
    std::int64_t entries = 0;
  };
  std::optional<PlanStore> planStore;
  struct VisitLog {
    std::int64_t rows = 0;
    std::int64_t unsent = 0;
    std::int64_t dropped = 0;
  };
  std::optional<VisitLog> visitLog;
  std::optional<std::int64_t> lastTouchSeconds;
  QString route;

  nlohmann::ordered_json toJson() const;
  // What a change of which is a change of a fault's state, and so published at once.
  QString faults() const;
};

// ISO 8601 with the offset of the kiosk's time zone; null when invalid.
nlohmann::ordered_json isoTime(const QDateTime& at);

}  // namespace tovak
