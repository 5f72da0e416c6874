#pragma once

// OPEN_HOURS: the sales office's week, written in the weekday part of
// OpenStreetMap's opening_hours, so that staff can copy it from the
// office's map entry: "Mo-Fr 10:00-20:00; Sa,Su 11:00-18:00".
//
// - Rules are separated by ";"; each names days (a day, a range "Mo-Fr",
//   also across the week's end "Sa-Mo", or a comma list of those) and then
//   spans ("10:00-14:00,15:00-20:00") or "off". A rule without days is for
//   every day; "24/7" is every day all day.
// - A later rule for a day replaces what earlier ones said of it; a day no
//   rule names is closed.
// - A span whose end is not after its start runs past midnight and belongs
//   to the day it starts on; "24:00" ends a day.
// - Times are the office's wall clock in the machine's time zone. On the days
//   the clocks change, a time the change skips takes effect at the first
//   moment after it, and a time it repeats takes effect once, the first time.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace tovak {

class OpenHours {
 public:
  struct Span {
    int start = 0;  // minutes after the day's midnight
    int end = 0;    // after `start`; past 1440 when it runs past midnight

    bool operator==(const Span&) const = default;
  };
  // Monday first.
  using Week = std::array<std::vector<Span>, 7>;

  // The schedule, or why not: the text from where it went wrong, and what
  // was expected there.
  static std::variant<OpenHours, QString> parse(const QString& text);

  const Week& week() const { return week_; }

  // Whether the office is open at the instant `at`, read in `zone`.
  bool isOpen(const QDateTime& at, const QTimeZone& zone) const;
  // The first instant after `at` at which the office opens or closes; none
  // when it never does (always open, or never).
  std::optional<QDateTime> nextChange(const QDateTime& at, const QTimeZone& zone) const;

  // The week as read, one line per day: "Mo 10:00-20:00", "Su off".
  QStringList describe() const;
  // "Mon 10:00": a change's local time, as the log and `tovakctl hours` say it.
  static QString whenText(const QDateTime& at, const QTimeZone& zone);

 private:
  struct Interval {
    QDateTime opens;
    QDateTime closes;
  };
  // The spans that could cover an instant near `around`, as instants.
  std::vector<Interval> intervalsAround(const QDateTime& around, const QTimeZone& zone) const;

  Week week_;
};

// The earliest instant at which the wall clock of `zone` reads `minute`
// minutes past the midnight of `date` or later (`minute` may pass 1440).
QDateTime firstInstantAtOrAfter(QDate date, int minute, const QTimeZone& zone);

}  // namespace tovak
