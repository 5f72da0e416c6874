/*
 * Turns KEY=VALUE text into a process-wide table of settings. loadKiosk chooses a path and awaits
 * load, which reads the file and hands its text to loadFromText. The table is replaced only after
 * parsing has given at least one entry, so a failed load leaves the earlier settings in place.
 * Reading a setting while no table is held throws.
 */
#include "env/env.h"

#include "log/log.h"

#include <QDir>
#include <QFile>

namespace tovak {

EnvFileNotFoundError::EnvFileNotFoundError(const QString& path)
    : std::runtime_error(("Environment file not found: " + path).toStdString()) {}

EnvFileEmptyError::EnvFileEmptyError(const QString& path)
    : std::runtime_error(("Environment file is empty: " + path).toStdString()) {}

EnvNotInitializedError::EnvNotInitializedError()
    : std::logic_error("The environment is not initialised: load the environment file first") {}

QHash<QString, QString> parseEnv(const QString& text) {
  QHash<QString, QString> values;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    // For files with CRLF line ends; other trailing blanks stay, as they belong to the value.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Zero is refused too: a line that starts with "=" has no key.
    if (equals <= 0) {
      qCWarning(lcApp).noquote() << "Environment line without KEY=VALUE skipped:" << line;
      continue;
    }
    // Only the key is trimmed, and a repeated key takes its last value. The line " A = b=c" gives
    // the key "A" and the value " b=c".
    values.insert(line.left(equals).trimmed(), line.mid(equals + 1));
  }
  return values;
}

QString kioskEnvPath(const QString& bundleFolder, const QString& systemPath) {
  const QString bundleEnv = QDir(bundleFolder).filePath(QStringLiteral(".env"));
  if (QFile::exists(bundleEnv)) return bundleEnv;
  if (QFile::exists(systemPath)) return systemPath;
  return {};
}

Env& Env::instance() {
  static Env env;
  return env;
}

QCoro::Task<void> Env::load(QString path) {
  QFile file(path);
  // A file that exists but cannot be opened is reported as not found as well.
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) throw EnvFileNotFoundError(path);
  // A local file: reading it whole does not hold the loop up.
  const QString text = QString::fromUtf8(file.readAll());
  loadFromText(text, path);
  // Makes this a coroutine though it awaits nothing, so the errors above reach the caller through
  // the task.
  co_return;
}

QCoro::Task<void> Env::loadKiosk(QString bundleFolder, QString systemPath) {
  const QString path = kioskEnvPath(bundleFolder, systemPath);
  if (path.isEmpty())
    throw EnvFileNotFoundError(QDir(bundleFolder).filePath(QStringLiteral(".env")) + QStringLiteral(" nor ") +
                               systemPath);
  co_await load(path);
}

void Env::loadFromText(const QString& text, const QString& origin) {
  QHash<QString, QString> values = parseEnv(text);
  if (values.isEmpty()) throw EnvFileEmptyError(origin);
  values_ = std::move(values);
}

QString Env::get(const QString& key) const {
  if (!values_) throw EnvNotInitializedError();
  return values_->value(key);
}

bool Env::isOn(const QString& key) const {
  const QString value = get(key);
  if (value == u"1") return true;
  if (!value.isEmpty() && value != u"0")
    logFailure(lcApp(), QStringLiteral("%1 \"%2\" is neither 1 nor 0; off taken").arg(key, value));
  return false;
}

}  // namespace tovak
