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

class Env {
 public:
  // The process-wide configuration.
  static Env& instance();

  // Reads and parses the file; replaces what was loaded before.
  QCoro::Task<void> load(QString path);
  void loadFromText(const QString& text, const QString& origin);

  bool isInitialized() const { return values_.has_value(); }
  // The value of `key`, or empty text when the file lacks it.
  QString get(const QString& key) const;
  void reset() { values_.reset(); }

 private:
  std::optional<QHash<QString, QString>> values_;
};

}  // namespace tovak
