#pragma once

// The configuration: KEY=VALUE lines of the bundle's environment file.
//
// Syntax: one KEY=VALUE per line; the key ends at the first "="; the value is
// everything after it, as it stands (no trimming, no quote removal). Blank
// lines and lines starting with "#" are skipped; a line without "=" is skipped
// with a warning. A file without a single entry counts as empty.

#include <QHash>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace tovak {

class EnvFileNotFoundError : public std::runtime_error {
 public:
  explicit EnvFileNotFoundError(const QString& path);
};

class EnvFileEmptyError : public std::runtime_error {
 public:
  explicit EnvFileEmptyError(const QString& path);
};

class EnvNotInitializedError : public std::logic_error {
 public:
  EnvNotInitializedError();
};

QHash<QString, QString> parseEnv(const QString& text);

// The configuration an installed kiosk reads: the package puts it in /etc so
// that upgrades keep what the installer wrote there.
inline constexpr char kSystemEnvPath[] = TOVAK_SYSTEM_ENV_PATH;

// Which file configures the kiosk and its tools: the bundle's own ".env" when
// there is one (a build tree, a kiosk folder copied by hand), else the system
// one. The bundle's file wins even when it is broken, so that a mistake in it
// is reported instead of quietly running on other settings. Empty text when
// neither exists.
QString kioskEnvPath(const QString& bundleFolder, const QString& systemPath = QString::fromUtf8(kSystemEnvPath));

class Env {
 public:
  // The process-wide configuration.
  static Env& instance();

  // Reads and parses the file; replaces what was loaded before.
  QCoro::Task<void> load(QString path);
  // Loads the file `kioskEnvPath` chooses; when there is none, the error
  // names both places looked at.
  QCoro::Task<void> loadKiosk(QString bundleFolder, QString systemPath = QString::fromUtf8(kSystemEnvPath));
  void loadFromText(const QString& text, const QString& origin);

  bool isInitialized() const { return values_.has_value(); }
  // The value of `key`, or empty text when the file lacks it.
  QString get(const QString& key) const;
  // A switch for a feature beyond the kiosk's own behaviour: on only when
  // its value is "1"; absent, empty or "0" is off, and any other value is
  // logged and taken as off.
  bool isOn(const QString& key) const;
  void reset() { values_.reset(); }

 private:
  std::optional<QHash<QString, QString>> values_;
};

}  // namespace tovak
