#pragma once

// `tovakctl fleet status`: every kiosk the broker holds a retained state or
// health for, as the head office reads them, problems first.
//
// A kiosk is a problem when it is lost, stopped, silent (says ready, but its
// health is older than three minutes) or faulted (its lamp line down, its
// sales server not answering, plans given up, visit rows dropped).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <vector>

namespace tovakctl {

struct KioskStatus {
  QString id;
  QString state;     // as the kiosk said it, or "silent"; empty when none is held
  QDateTime since;   // when it said so; invalid when unknown (a will carries no time)
  std::optional<std::int64_t> healthAgeSeconds;
  QStringList faults;
  bool problem = false;
};

// What the broker holds for one kiosk.
struct KioskRetained {
  QString state;
  QDateTime stateSince;
  std::optional<nlohmann::json> health;
};

inline constexpr std::int64_t kSilentAfterSeconds = 180;

// The kiosks in the order they are shown: problems first, then by id.
std::vector<KioskStatus> fleetStatus(const std::map<QString, KioskRetained>& kiosks, const QDateTime& now);
// 0 when every kiosk is ready or sleeping; 1 when any is a problem.
int fleetExitStatus(const std::vector<KioskStatus>& kiosks);
QString statusTable(const std::vector<KioskStatus>& kiosks, const QDateTime& now);
nlohmann::ordered_json statusJson(const std::vector<KioskStatus>& kiosks);

}  // namespace tovakctl
