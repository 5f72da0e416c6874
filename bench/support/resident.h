#pragma once

// The resident size of a process, as the kernel counts it.

#include <QFile>
#include <QString>

#include <unistd.h>

namespace tovak::bench {

// Megabytes (10^6 bytes) resident; 0 when the process is gone.
inline double residentMegabytes(qint64 pid = 0) {
  QFile statm(pid > 0 ? QStringLiteral("/proc/%1/statm").arg(pid) : QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The three load averages of /proc/loadavg.
inline QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

}  // namespace tovak::bench
