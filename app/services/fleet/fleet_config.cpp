/*
 * Builds the fleet connection's settings from environment variables and refuses any combination
 * that does not fit together. fromEnv has three outcomes: nothing when no broker is set, a text
 * saying what is wrong, or a filled configuration. It settles the broker address first, then the
 * TLS files, the user and password, and last the kiosk's id, which may depend on the certificate.
 * fromEnvLogged reduces this to a configuration or nothing and logs the refusal.
 */
#include "services/fleet/fleet_config.h"

#include "env/env.h"
#include "log/log.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QUrl>

namespace tovak {
namespace {

bool isLoopback(const QString& host) {
  if (host == QLatin1String("localhost")) return true;
  // QHostAddress parses literal addresses and looks no name up, so apart from "localhost" a host
  // name counts as not loopback, wherever it resolves.
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

// The certificate's common name; empty when it cannot be read.
QString commonName(const QString& certFile) {
  const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certFile, QSsl::Pem);
  if (certificates.isEmpty()) return {};
  // value(0) yields an empty string when the subject has no common name, which fromEnv treats like
  // an unreadable certificate.
  return certificates.front().subjectInfo(QSslCertificate::CommonName).value(0);
}

}  // namespace

bool isFleetId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^[a-z0-9-]{1,40}$"));
  return pattern.match(id).hasMatch();
}

std::optional<std::variant<FleetConfig, QString>> FleetConfig::fromEnv(const QString& hostName) {
  const QString broker = Env::instance().get(QStringLiteral("FLEET_BROKER"));
  // Only a null value means no fleet. An empty string that is not null goes on and is refused as
  // an invalid URL.
  if (broker.isNull()) return std::nullopt;
  FleetConfig config;
  const QUrl url(broker, QUrl::StrictMode);
  // port() is -1 when the URL names none, so the port must be written out. A trailing slash
  // already counts as a path and is refused.
  if (!url.isValid() || (url.scheme() != QLatin1String("mqtts") && url.scheme() != QLatin1String("mqtt")) ||
      url.host().isEmpty() || url.port() <= 0 || !url.path().isEmpty() || url.hasQuery() || !url.userInfo().isEmpty())
    return QStringLiteral("FLEET_BROKER \"%1\" is not mqtts://HOST:PORT").arg(broker);
  config.host = url.host();
  config.port = url.port();
  config.tls = url.scheme() == QLatin1String("mqtts");
  if (!config.tls && !isLoopback(config.host))
    return QStringLiteral("FLEET_BROKER \"%1\": without TLS (mqtt://) only a loopback address is accepted").arg(broker);

  config.caFile = Env::instance().get(QStringLiteral("FLEET_CA"));
  config.certFile = Env::instance().get(QStringLiteral("FLEET_CERT"));
  config.keyFile = Env::instance().get(QStringLiteral("FLEET_KEY"));
  if (!config.tls && !(config.caFile.isEmpty() && config.certFile.isEmpty() && config.keyFile.isEmpty()))
    return QStringLiteral("FLEET_CA, FLEET_CERT and FLEET_KEY need a broker with TLS (mqtts://)");
  // The two differ exactly when one is set without the other.
  if (config.certFile.isEmpty() != config.keyFile.isEmpty())
    return QStringLiteral("FLEET_CERT and FLEET_KEY go together");
  for (const QString& file : {config.caFile, config.certFile, config.keyFile})
    if (!file.isEmpty() && !QFileInfo(file).isReadable()) return QStringLiteral("%1 cannot be read").arg(file);

  config.user = Env::instance().get(QStringLiteral("FLEET_USER"));
  const QString passwordFile = Env::instance().get(QStringLiteral("FLEET_PASSWORD_FILE"));
  if (!passwordFile.isEmpty()) {
    if (config.user.isEmpty()) return QStringLiteral("FLEET_PASSWORD_FILE needs FLEET_USER");
    QFile file(passwordFile);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("FLEET_PASSWORD_FILE %1 cannot be read").arg(passwordFile);
    // One of these bits is enough to refuse: mode 640 fails on the group's, 600 passes.
    if (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
      return QStringLiteral("FLEET_PASSWORD_FILE %1 can be read by other users (chmod 600 it)").arg(passwordFile);
    // Only the first line is the password. Its line ending is removed, but spaces stay part of it.
    config.password = QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  }

  const QString named = Env::instance().get(QStringLiteral("FLEET_ID"));
  const QString certified = config.certFile.isEmpty() ? QString() : commonName(config.certFile);
  // Applies even when FLEET_ID is set, since the two names could not be compared otherwise.
  if (!config.certFile.isEmpty() && certified.isEmpty())
    return QStringLiteral("FLEET_CERT %1 holds no certificate with a common name").arg(config.certFile);
  if (!named.isEmpty() && !certified.isEmpty() && named != certified)
    return QStringLiteral("FLEET_ID \"%1\" is not the certificate's common name \"%2\", the name the broker knows").arg(named, certified);
  // Only the host name is lower-cased: host "KIOSK-7" becomes "kiosk-7", while the same text from
  // FLEET_ID or a certificate fails the check below.
  config.id = !named.isEmpty() ? named : !certified.isEmpty() ? certified : hostName.toLower();
  if (!isFleetId(config.id))
    return QStringLiteral("the kiosk's name \"%1\" (%2) is not [a-z0-9-]{1,40}")
        .arg(config.id, !named.isEmpty() ? QStringLiteral("FLEET_ID") : !certified.isEmpty() ? QStringLiteral("the certificate's common name") : QStringLiteral("the host name"));
  return config;
}

std::optional<FleetConfig> FleetConfig::fromEnvLogged() {
  auto config = fromEnv(QHostInfo::localHostName());
  if (!config) return std::nullopt;
  // Absent and refused both end as nullopt for the caller; only the refusal leaves a line in the
  // log.
  if (const QString* refused = std::get_if<QString>(&*config)) {
    logFailure(lcApp(), QStringLiteral("Fleet: %1; the kiosk reports to no fleet").arg(*refused));
    return std::nullopt;
  }
  return std::get<FleetConfig>(std::move(*config));
}

}  // namespace tovak
