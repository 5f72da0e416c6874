#pragma once

// The plan renderers this test process has started and that still run, read
// from /proc (a renderer is a child process; its pid is nowhere else).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace tovak::test {

inline QList<int> runningRenderers() {
  QList<int> found;
  const QString self = QString::number(QCoreApplication::applicationPid());
  for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString line = QString::fromUtf8(stat.readAll());
    const qsizetype close = line.lastIndexOf(')');
    const QStringList fields = line.mid(close + 2).split(' ');
    // A zombie is already gone; its parent has only to collect it.
    if (line.contains("(tovak-plan-ren") && fields.value(1) == self && fields.value(0) != "Z") found << pid.toInt();
  }
  return found;
}

}  // namespace tovak::test
