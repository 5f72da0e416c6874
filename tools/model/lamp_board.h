#pragma once

// What the model's controller does with the lines it receives: each line
// "F<lamp>C<state>;" switches one lamp (or all, lamp 999) on (1) or off (0).

#include <QByteArrayView>
#include <QString>

#include <set>
#include <vector>

namespace tovak::model {

// What one line did: the change it made ("lamp 1007 on", "all off"; empty
// when the lamps already were so), or why it was skipped.
struct LineOutcome {
  QString change;
  QString problem;
  bool operator==(const LineOutcome&) const = default;
};

class LampBoard {
 public:
  // `line` comes without its line feed; a carriage return before it is allowed.
  LineOutcome apply(QByteArrayView line);

  bool isLit(int lamp) const { return lit_.count(lamp) > 0; }
  const std::set<int>& litLamps() const { return lit_; }

 private:
  std::set<int> lit_;
};

// Cuts the byte stream of one connection into lines. A line that grows past
// `kMaxLine` bytes without a line feed is handed over as it stands (it cannot
// be a command) so that a stray sender cannot grow the buffer.
class LineSplitter {
 public:
  static constexpr qsizetype kMaxLine = 64;

  std::vector<QByteArray> feed(QByteArrayView bytes);
  // What is left without a line feed; the splitter starts afresh.
  QByteArray takeRest();

 private:
  QByteArray buffer_;
};

}  // namespace tovak::model
