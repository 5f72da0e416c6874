/*
 * Turns received bytes into lamp changes: LineSplitter cuts them into lines, and LampBoard::apply
 * checks one line and updates the set of lit lamps. A refused line leaves that set as it was.
 */
#include "lamp_board.h"

#include "services/com_port_commands/lamp_numbers.h"

#include "lamps.h"

#include <QRegularExpression>

namespace tovak::model {
namespace {

// The line as a terminal can show it: control and non-ASCII bytes as \xNN.
QString shown(QByteArrayView line) {
  QString text;
  for (char byte : line) {
    // Through unsigned char, since a plain char may be negative from 0x80 up; a carriage return
    // comes out as \x0d.
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20 && code < 0x7F)
      text += QLatin1Char(byte);
    else
      text += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
  }
  return text;
}

}  // namespace

LineOutcome LampBoard::apply(QByteArrayView line) {
  // Nine digits at most keep both numbers within int, so toInt cannot overflow.
  static const QRegularExpression format(QStringLiteral("^F([0-9]{1,9})C([0-9]{1,9});\\r?$"));
  const QString text = QString::fromLatin1(line.toByteArray());
  const QRegularExpressionMatch match = format.match(text);
  if (!match.hasMatch())
    return {{}, QStringLiteral("malformed command \"%1\": expected F<lamp>C<state>;").arg(shown(line))};
  const int lamp = match.captured(1).toInt();
  const int state = match.captured(2).toInt();
  if (state != 0 && state != 1)
    return {{}, QStringLiteral("malformed command \"%1\": the state is 0 or 1").arg(shown(line))};
  const bool on = state == 1;

  if (lamp == tovak::lamps::kAllLamps) {
    const std::vector<int> every = walkingOrder();
    // Comparing sizes is enough because only known lamps enter lit_; it relies on walkingOrder()
    // holding no number twice.
    if (on ? lit_.size() == every.size() : lit_.empty()) return {};
    lit_ = on ? std::set<int>(every.begin(), every.end()) : std::set<int>();
    return {on ? QStringLiteral("all on") : QStringLiteral("all off"), {}};
  }
  if (!isLamp(lamp)) return {{}, QStringLiteral("unknown lamp %1").arg(lamp)};
  if (isLit(lamp) == on) return {};
  if (on)
    lit_.insert(lamp);
  else
    lit_.erase(lamp);
  return {QStringLiteral("lamp %1 %2").arg(lamp).arg(on ? QStringLiteral("on") : QStringLiteral("off")), {}};
}

std::vector<QByteArray> LineSplitter::feed(QByteArrayView bytes) {
  std::vector<QByteArray> lines;
  for (char byte : bytes) {
    if (byte == '\n') {
      lines.push_back(std::exchange(buffer_, {}));
      continue;
    }
    buffer_ += byte;
    // The 65th byte without a line feed pushes the buffer out; the bytes after it begin a new
    // line.
    if (buffer_.size() > kMaxLine) lines.push_back(std::exchange(buffer_, {}));
  }
  return lines;
}

QByteArray LineSplitter::takeRest() { return std::exchange(buffer_, {}); }

}  // namespace tovak::model
