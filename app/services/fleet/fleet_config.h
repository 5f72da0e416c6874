#pragma once

// FLEET_BROKER and its keys: where the kiosk reports, under which name, and
// with which identity. Checked once at start; anything wrong is one line and
// the kiosk reports to no fleet (and runs on).
//
//   FLEET_BROKER         mqtts://HOST:PORT; mqtt:// (no TLS) for a loopback address only
//   FLEET_ID             the kiosk's name in topics, [a-z0-9-]{1,40}; absent: the client
//                        certificate's common name, else the host name, lower-cased
//   FLEET_CA             the CA of the broker's certificate; absent: the system's store
//   FLEET_CERT, FLEET_KEY         a client certificate and its key
//   FLEET_USER, FLEET_PASSWORD_FILE   a user, and a file only its owner can read holding the password

#include <QString>

#include <optional>
#include <variant>

namespace tovak {

struct FleetConfig {
  QString host;
  int port = 0;
  bool tls = true;
  QString id;
  QString caFile;
  QString certFile;
  QString keyFile;
  QString user;
  // Read from FLEET_PASSWORD_FILE; never written anywhere.
  QString password;

  // The configuration, none when FLEET_BROKER is absent, or why it is
  // refused (a text with no secret in it). `hostName` stands for the
  // machine's name, for a kiosk with neither FLEET_ID nor a certificate.
  static std::optional<std::variant<FleetConfig, QString>> fromEnv(const QString& hostName);
  // Reads the keys and logs a refusal; none when there is no fleet to report to.
  static std::optional<FleetConfig> fromEnvLogged();

  // "tovak/<id>/"
  QString topic(const QString& rest) const { return QStringLiteral("tovak/%1/%2").arg(id, rest); }
};

// Whether `id` may name a kiosk in topics.
bool isFleetId(const QString& id);

}  // namespace tovak
