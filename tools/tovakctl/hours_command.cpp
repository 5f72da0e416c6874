// Staff check what the kiosk makes of OPEN_HOURS before they rely on it:
// the week as read, one line a day, then whether the office is open now and
// when that changes. Exit status 0 when the schedule is read (or absent: the
// kiosk is always open), 1 when it is malformed.

#include "hours_command.h"

#include "env/env.h"
#include "services/office_hours/open_hours.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <variant>

namespace tovakctl {
namespace {

void say(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }

QCoro::Task<int> run(QStringList arguments) {
  if (!arguments.isEmpty()) {
    std::fprintf(stderr, "usage: tovakctl hours\n");
    co_return 2;
  }
  if (!loadKioskEnv()) co_return 1;
  const QString text = tovak::Env::instance().get(QStringLiteral("OPEN_HOURS"));
  if (text.isNull()) {
    say(QStringLiteral("OPEN_HOURS is not set: the kiosk is always open"));
    co_return 0;
  }
  auto parsed = tovak::OpenHours::parse(text);
  if (const QString* error = std::get_if<QString>(&parsed)) {
    std::fprintf(stderr, "OPEN_HOURS \"%s\" is %s; the kiosk keeps no office hours\n", text.toUtf8().constData(),
                 error->toUtf8().constData());
    co_return 1;
  }
  const tovak::OpenHours& hours = std::get<tovak::OpenHours>(parsed);
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  say(QStringLiteral("OPEN_HOURS=%1").arg(text));
  for (const QString& day : hours.describe()) say(QStringLiteral("  ") + day);
  const bool open = hours.isOpen(now, zone);
  const std::optional<QDateTime> next = hours.nextChange(now, zone);
  say(QStringLiteral("now (%1, %2): %3")
          .arg(tovak::OpenHours::whenText(now, zone), QString::fromUtf8(zone.id()),
               open ? QStringLiteral("open") : QStringLiteral("closed")));
  say(next ? QStringLiteral("%1 %2").arg(open ? QStringLiteral("closes") : QStringLiteral("opens"),
                                         tovak::OpenHours::whenText(*next, zone))
           : QStringLiteral("no change ahead"));
  co_return 0;
}

}  // namespace

Command hoursCommand() {
  return {QStringLiteral("hours"), QStringLiteral("hours"),
          QStringLiteral("the office hours (OPEN_HOURS) as the kiosk reads them, open or closed now, and the next change"),
          run};
}

}  // namespace tovakctl
