#include "services/office_hours/open_hours.h"

#include <QLocale>

#include <algorithm>
#include <set>

namespace tovak {
namespace {

constexpr int kDayMinutes = 24 * 60;
const char* const kDayNames[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

// Reads one rule's text, left to right, remembering where it stands in the
// whole value for the message when it goes wrong.
class RuleReader {
 public:
  RuleReader(const QString& text, qsizetype from, qsizetype to) : text_(text), at_(from), end_(to) {}

  void skipSpaces() {
    while (at_ < end_ && text_[at_].isSpace()) ++at_;
  }
  bool done() {
    skipSpaces();
    return at_ >= end_;
  }
  qsizetype at() const { return at_; }
  bool take(QChar c) {
    skipSpaces();
    if (at_ < end_ && text_[at_] == c) return ++at_, true;
    return false;
  }
  bool takeWord(const QString& word) {
    skipSpaces();
    if (text_.mid(at_, word.size()) != word) return false;
    const qsizetype after = at_ + word.size();
    if (after < end_ && text_[after].isLetterOrNumber()) return false;
    at_ = after;
    return true;
  }
  // A day's name: its index, Monday 0.
  std::optional<int> day() {
    skipSpaces();
    for (int index = 0; index < 7; ++index)
      if (takeWord(QLatin1String(kDayNames[index]))) return index;
    return std::nullopt;
  }
  bool startsWithDay() {
    const qsizetype keep = at_;
    const bool found = day().has_value();
    at_ = keep;
    return found;
  }
  // "HH:MM" as minutes; hours up to 24, and 24 only as 24:00.
  std::optional<int> time() {
    skipSpaces();
    if (at_ + 5 > end_) return std::nullopt;
    const QString hhmm = text_.mid(at_, 5);
    if (hhmm[2] != QLatin1Char(':')) return std::nullopt;
    for (int digit : {0, 1, 3, 4})
      if (!hhmm[digit].isDigit()) return std::nullopt;
    const int hours = hhmm.left(2).toInt();
    const int minutes = hhmm.mid(3, 2).toInt();
    if (hours > 24 || minutes > 59 || (hours == 24 && minutes != 0)) return std::nullopt;
    at_ += 5;
    return hours * 60 + minutes;
  }

 private:
  const QString& text_;
  qsizetype at_;
  qsizetype end_;
};

QString wentWrong(const QString& text, qsizetype at, const QString& expected) {
  const QString rest = text.mid(at).trimmed();
  return QStringLiteral("not understood from \"%1\" on (character %2): %3 expected")
      .arg(rest.isEmpty() ? QStringLiteral("the end") : rest.left(40))
      .arg(at + 1)
      .arg(expected);
}

QString hhmm(int minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The wall clock of `zone` at the instant `at`, as if it were a time in UTC,
// so that two wall clock readings compare.
QDateTime wallClock(const QDateTime& at, const QTimeZone& zone) {
  return at.toUTC().addSecs(zone.offsetFromUtc(at));
}

}  // namespace

QDateTime firstInstantAtOrAfter(QDate date, int minute, const QTimeZone& zone) {
  const QDateTime wanted = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64{minute} * 60);
  // The offsets in force around that day: the wall time read with one of
  // them, where that offset is indeed in force then.
  std::set<int> offsets = {zone.offsetFromUtc(wanted.addDays(-1)), zone.offsetFromUtc(wanted.addDays(1)),
                           zone.offsetFromUtc(wanted)};
  std::optional<QDateTime> first;
  for (const int offset : offsets) {
    const QDateTime candidate = wanted.addSecs(-offset);
    if (zone.offsetFromUtc(candidate) == offset && (!first || candidate < *first)) first = candidate;
  }
  if (first) return *first;
  // Skipped by a change of the clocks: the first moment whose wall clock
  // reads later, which lies between the readings with either offset.
  qint64 low = wanted.addSecs(-*offsets.rbegin()).toSecsSinceEpoch();
  qint64 high = wanted.addSecs(-*offsets.begin()).toSecsSinceEpoch();
  while (low < high) {
    const qint64 middle = low + (high - low) / 2;
    if (wallClock(QDateTime::fromSecsSinceEpoch(middle, Qt::UTC), zone) >= wanted)
      high = middle;
    else
      low = middle + 1;
  }
  return QDateTime::fromSecsSinceEpoch(low, Qt::UTC);
}

std::variant<OpenHours, QString> OpenHours::parse(const QString& text) {
  OpenHours hours;
  if (text.trimmed().isEmpty()) return wentWrong(text, 0, QStringLiteral("a rule"));
  qsizetype from = 0;
  while (from <= text.size()) {
    qsizetype to = text.indexOf(QLatin1Char(';'), from);
    if (to < 0) to = text.size();
    RuleReader rule(text, from, to);
    const bool last = to == text.size();
    from = to + 1;
    // A rule left empty (a ";" at the end) says nothing.
    if (rule.done()) {
      if (last) break;
      continue;
    }
    if (rule.takeWord(QStringLiteral("24/7"))) {
      if (!rule.done()) return wentWrong(text, rule.at(), QStringLiteral("\";\" after \"24/7\""));
      for (std::vector<Span>& day : hours.week_) day = {Span{0, kDayMinutes}};
      continue;
    }
    std::set<int> days;
    if (rule.startsWithDay()) {
      do {
        const std::optional<int> first = rule.day();
        if (!first) return wentWrong(text, rule.at(), QStringLiteral("a day (Mo, Tu, We, Th, Fr, Sa, Su)"));
        int last = *first;
        if (rule.take(QLatin1Char('-'))) {
          const std::optional<int> through = rule.day();
          if (!through) return wentWrong(text, rule.at(), QStringLiteral("a day after \"-\""));
          last = *through;
        }
        for (int day = *first;; day = (day + 1) % 7) {
          days.insert(day);
          if (day == last) break;
        }
      } while (rule.take(QLatin1Char(',')));
    } else {
      for (int day = 0; day < 7; ++day) days.insert(day);
    }
    std::vector<Span> spans;
    if (!rule.takeWord(QStringLiteral("off")) && !rule.takeWord(QStringLiteral("closed"))) {
      do {
        const std::optional<int> start = rule.time();
        if (!start || *start == kDayMinutes)
          return wentWrong(text, rule.at(), QStringLiteral("a time such as 10:00, or \"off\""));
        if (!rule.take(QLatin1Char('-'))) return wentWrong(text, rule.at(), QStringLiteral("\"-\" and the closing time"));
        const std::optional<int> end = rule.time();
        if (!end) return wentWrong(text, rule.at(), QStringLiteral("a closing time such as 20:00"));
        spans.push_back({*start, *end > *start ? *end : *end + kDayMinutes});
      } while (rule.take(QLatin1Char(',')));
    }
    if (!rule.done()) return wentWrong(text, rule.at(), QStringLiteral("\";\" and the next rule"));
    for (const int day : days) hours.week_[static_cast<std::size_t>(day)] = spans;
  }
  return hours;
}

std::vector<OpenHours::Interval> OpenHours::intervalsAround(const QDateTime& around, const QTimeZone& zone) const {
  // A span lasts less than two days: those starting two days before cover
  // anything from here on, and eight days ahead hold the next change of any
  // week that has one.
  const QDate today = around.toTimeZone(zone).date();
  std::vector<Interval> intervals;
  for (QDate date = today.addDays(-2); date <= today.addDays(8); date = date.addDays(1))
    for (const Span& span : week_[static_cast<std::size_t>(date.dayOfWeek() - 1)])
      intervals.push_back({firstInstantAtOrAfter(date, span.start, zone), firstInstantAtOrAfter(date, span.end, zone)});
  return intervals;
}

bool OpenHours::isOpen(const QDateTime& at, const QTimeZone& zone) const {
  const std::vector<Interval> intervals = intervalsAround(at, zone);
  return std::any_of(intervals.begin(), intervals.end(),
                     [&](const Interval& interval) { return interval.opens <= at && at < interval.closes; });
}

std::optional<QDateTime> OpenHours::nextChange(const QDateTime& at, const QTimeZone& zone) const {
  std::vector<QDateTime> moments;
  for (const Interval& interval : intervalsAround(at, zone))
    for (const QDateTime& moment : {interval.opens, interval.closes})
      if (moment > at) moments.push_back(moment);
  std::sort(moments.begin(), moments.end());
  const bool now = isOpen(at, zone);
  for (const QDateTime& moment : moments)
    if (isOpen(moment, zone) != now) return moment;
  return std::nullopt;
}

QStringList OpenHours::describe() const {
  QStringList lines;
  for (std::size_t day = 0; day < week_.size(); ++day) {
    QStringList spans;
    // An end at midnight reads 24:00; one past it, as the clock reads then.
    for (const Span& span : week_[day])
      spans << hhmm(span.start) + QLatin1Char('-') + hhmm(span.end == kDayMinutes ? span.end : span.end % kDayMinutes);
    lines << QLatin1String(kDayNames[day]) + QLatin1Char(' ') +
                 (spans.isEmpty() ? QStringLiteral("off") : spans.join(QLatin1Char(',')));
  }
  return lines;
}

QString OpenHours::whenText(const QDateTime& at, const QTimeZone& zone) {
  return QLocale::c().toString(at.toTimeZone(zone), QStringLiteral("ddd HH:mm"));
}

}  // namespace tovak
