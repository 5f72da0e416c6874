/*
 * Reads CSS by scanning forward over the raw text, without a token stream. Small scanners find
 * where a prelude, block or declaration ends and give back positions or views into the caller's
 * text. The sheet reader cuts out one rule at a time, puts its comma-separated selectors through a
 * fresh SelectorReader each, and copies what it keeps into strings, so the result outlives the
 * input. The other entry points serve the step that moves declarations into style attributes and
 * must be given text that this reader produced or could have read.
 */
#include "style_sheet.h"

#include <algorithm>

namespace tovak {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Only narrows the view: the result points into the caller's text and lives no longer than it
// does.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool isIdentChar(char c) {
  // char may be signed, so the byte is compared unsigned. Every byte of a multi-byte UTF-8
  // character is 0x80 or above and counts as part of a name, with no decoding.
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         byte >= 0x80;
}

bool isIdentStartChar(char c) { return isIdentChar(c) && !(c >= '0' && c <= '9') && c != '-'; }

// Moves past the CSS text that does not end a scan: a comment, a string (up
// to its quote, or to a line break or the end as a broken string does).
// Gives false when `at` starts neither.
bool skipQuoted(std::string_view text, std::size_t& at) {
  // Needs `at` to be inside the text, since text[at] is read below; the callers' loops check that
  // first.
  if (text.compare(at, 2, "/*") == 0) {
    const std::size_t end = text.find("*/", at + 2);
    at = end == std::string_view::npos ? text.size() : end + 2;
    return true;
  }
  const char quote = text[at];
  if (quote != '"' && quote != '\'') return false;
  ++at;
  while (at < text.size() && text[at] != quote && text[at] != '\n') at += text[at] == '\\' ? 2 : 1;
  if (at < text.size() && text[at] == quote) ++at;
  // A backslash as the last character steps two places, one past the end; callers cut substrings
  // with this position, so it is pulled back.
  at = std::min(at, text.size());
  return true;
}

// What is still open at the end of `text`: a comment, a string, brackets.
// The closing text makes a block safe to put before another one.
std::string closers(std::string_view text) {
  // Holds the closing bracket for each one still open, outermost first, and is read backwards at
  // the end: "f(a[b" collects ")]" and gives "])".
  std::string open;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (text.compare(at, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", at + 2);
      if (end == std::string_view::npos) return "*/" + std::string(open.rbegin(), open.rend());
      at = end + 2;
    } else if (c == '"' || c == '\'') {
      ++at;
      while (at < text.size() && text[at] != c && text[at] != '\n') at += text[at] == '\\' ? 2 : 1;
      if (at >= text.size()) return std::string(1, c) + std::string(open.rbegin(), open.rend());
      if (text[at] == c) ++at;
    } else {
      if (c == '(') open.push_back(')');
      if (c == '[') open.push_back(']');
      // A closing bracket that does not match the innermost open one is passed over and removes
      // nothing.
      if ((c == ')' || c == ']') && !open.empty() && open.back() == c) open.pop_back();
      at += c == '\\' ? 2 : 1;
    }
  }
  return std::string(open.rbegin(), open.rend());
}

// The position of the first of `stops` outside comments, strings and
// brackets, from `at`; the end of the text when there is none.
std::size_t findOutside(std::string_view text, std::size_t at, std::string_view stops) {
  int depth = 0;
  while (at < text.size()) {
    if (skipQuoted(text, at)) continue;
    const char c = text[at];
    // Tested before the depth changes, so a closing bracket can itself be a stop. Searching ")"
    // from just after the first bracket of ":not(:is(a))" passes the inner pair at depth 1 and
    // stops at the last one.
    if (depth == 0 && stops.find(c) != std::string_view::npos) return at;
    if (c == '(' || c == '[') ++depth;
    if ((c == ')' || c == ']') && depth > 0) --depth;
    at += c == '\\' ? 2 : 1;
  }
  return text.size();
}

// Given the position of an opening brace, the position of its closing one,
// nested blocks included; the end of the text when it is never closed (CSS
// closes it there).
std::size_t blockEnd(std::string_view text, std::size_t open) {
  // The opening brace itself raises this to 1. In "{.a{x:y}}" it goes 1, 2, 1, 0, and the brace
  // that brings it to 0 is the answer.
  int depth = 0;
  std::size_t at = open;
  while (at < text.size()) {
    if (skipQuoted(text, at)) continue;
    const char c = text[at];
    if (c == '{' || c == '(' || c == '[') ++depth;
    if (c == '}' || c == ')' || c == ']') {
      if (--depth == 0) return at;
    }
    at += c == '\\' ? 2 : 1;
  }
  return text.size();
}

std::string withoutComments(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t from = at;
    if (text.compare(at, 2, "/*") == 0) {
      skipQuoted(text, at);
      continue;
    }
    if (skipQuoted(text, at)) {
      out.append(text.substr(from, at - from));
      continue;
    }
    out.push_back(text[at++]);
  }
  return out;
}

// Gives one piece more than there are separators, empty ones included: "a;b;" gives "a", "b" and
// "". An empty selector piece makes its rule unreadable; an empty declaration piece is ignored.
std::vector<std::string_view> splitOutside(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = findOutside(text, from, std::string_view(&separator, 1));
    pieces.push_back(text.substr(from, at - from));
    if (at >= text.size()) break;
    from = at + 1;
  }
  return pieces;
}

// Reads selectors as browsers do, far enough to know whether a selector can
// be read at all, how strongly it binds, and whether it is made of classes
// alone.
class SelectorReader {
 public:
  explicit SelectorReader(std::string_view text) : text_(trimmed(text)) {}

  // Call once per reader, before the getters: position, classes and specificity build up as it
  // goes. ".a.b > rect" reads two compounds, ends with two classes and one element name, and is
  // not class-only because of the combinator.
  bool read() {
    if (text_.empty()) return false;
    int compounds = 0;
    while (true) {
      if (!compound()) return false;
      ++compounds;
      const bool space = skipSpace();
      if (at_ == text_.size()) break;
      const char c = text_[at_];
      if (c == '>' || c == '+' || c == '~') {
        ++at_;
        skipSpace();
        // A combinator needs a compound after it, so ".a >" cannot be read.
        if (at_ == text_.size()) return false;
      } else if (!space) {
        // Something follows the compound directly that is neither a combinator nor part of it, as
        // the "%" in ".a%".
        return false;
      }
      classOnly_ = false;
    }
    if (compounds != 1 || classes_.empty()) classOnly_ = false;
    return true;
  }

  bool classOnly() const { return classOnly_; }
  const std::vector<std::string>& classes() const { return classes_; }
  Specificity specificity() const { return specificity_; }

 private:
  bool compound() {
    bool any = false;
    if (peek('*')) {
      ++at_;
      any = true;
      classOnly_ = false;
    } else if (identStart()) {
      ident();
      ++specificity_.elements;
      any = true;
      classOnly_ = false;
    }
    if (any && peek('|')) {  // a namespace prefix
      ++at_;
      if (peek('*'))
        ++at_;
      else if (!ident())
        return false;
    }
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '.') {
        ++at_;
        const std::size_t from = at_;
        // A digit cannot begin a class name: ".1a" fails here, and the whole rule goes with it.
        if (!identStart() || !ident()) return false;
        classes_.emplace_back(text_.substr(from, at_ - from));
        ++specificity_.classes;
      } else if (c == '#') {
        ++at_;
        if (!ident()) return false;
        ++specificity_.ids;
        classOnly_ = false;
      } else if (c == '[') {
        // The search skips strings, so the bracket inside the quotes of [d="]"] does not end the
        // attribute selector.
        const std::size_t end = findOutside(text_, at_ + 1, "]");
        if (end >= text_.size()) return false;
        at_ = end + 1;
        ++specificity_.classes;
        classOnly_ = false;
      } else if (c == ':') {
        ++at_;
        const bool element = peek(':');
        if (element) ++at_;
        if (!identStart() || !ident()) return false;
        if (peek('(')) {
          const std::size_t end = findOutside(text_, at_ + 1, ")");
          if (end >= text_.size()) return false;
          at_ = end + 1;
        }
        // One colon (":hover") binds like a class, two ("::before") like an element name.
        ++(element ? specificity_.elements : specificity_.classes);
        classOnly_ = false;
      } else {
        break;
      }
      any = true;
    }
    return any;
  }

  bool peek(char c) const { return at_ < text_.size() && text_[at_] == c; }

  bool identStart() const {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '\\') return true;
    // A hyphen begins a name only before a letter, an underscore, a non-ASCII byte or a second
    // hyphen: "-a" and "--a" pass, "-1" does not.
    if (c == '-') return at_ + 1 < text_.size() && (isIdentStartChar(text_[at_ + 1]) || text_[at_ + 1] == '-');
    return isIdentStartChar(c);
  }

  // Name characters (escapes included, which keep a selector from being
  // carried inline: its class name would need decoding); false when none.
  bool ident() {
    const std::size_t from = at_;
    while (at_ < text_.size()) {
      if (text_[at_] == '\\') {
        if (at_ + 1 >= text_.size() || text_[at_ + 1] == '\n') return false;
        at_ += 2;
        classOnly_ = false;
      } else if (isIdentChar(text_[at_])) {
        ++at_;
      } else {
        break;
      }
    }
    return at_ > from;
  }

  // Tells whether any white space was passed; between two compounds that alone is the descendant
  // combinator.
  bool skipSpace() {
    const std::size_t from = at_;
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    return at_ > from;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  // Starts true and is only ever cleared, by whatever a plain match on class names could not
  // express.
  bool classOnly_ = true;
  std::vector<std::string> classes_;
  Specificity specificity_;
};

// Cuts to 80 bytes and turns line breaks and tabs into spaces, so that a dropped rule stays one
// line in the log.
std::string excerpt(std::string_view text) {
  text = trimmed(text);
  std::string line;
  for (char c : text.substr(0, 80)) line.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
  return line;
}

}  // namespace

StyleSheet readStyleSheet(std::string_view text, std::size_t firstOrder) {
  StyleSheet sheet;
  std::size_t order = firstOrder;
  std::size_t at = 0;
  while (true) {
    // White space, comments and the old HTML comment marks between rules.
    while (at < text.size()) {
      if (isSpace(text[at]))
        ++at;
      else if (text.compare(at, 2, "/*") == 0)
        skipQuoted(text, at);
      else if (text.compare(at, 4, "<!--") == 0)
        at += 4;
      else if (text.compare(at, 3, "-->") == 0)
        at += 3;
      else
        break;
    }
    if (at >= text.size()) break;

    const std::size_t start = at;
    // An at-rule may end at a semicolon, any other rule only at its block. A stray ";" before a
    // selector therefore becomes part of the prelude and makes that rule unreadable.
    const std::size_t stop = findOutside(text, at, text[at] == '@' ? ";{}" : "{");
    if (text[start] == '@') {
      // Kept as written for the renderer; closed where the text ends.
      const bool withBlock = stop < text.size() && text[stop] == '{';
      const std::size_t end = withBlock ? blockEnd(text, stop) : stop;
      std::string atRule(text.substr(start, std::min(withBlock ? end + 1 : end, text.size()) - start));
      if (withBlock && end >= text.size()) atRule += closers(atRule) + "}";
      // The cut above leaves the semicolon out, so it is put back here, after anything still open
      // is closed.
      if (!withBlock) atRule += closers(atRule) + ";";
      sheet.items.push_back({StyleRule{}, std::move(atRule)});
      at = end + 1;
      continue;
    }
    if (stop >= text.size()) {
      // The search for a brace ran to the end of the text, so no further rule can follow.
      sheet.dropped.push_back("a style rule without a block: " + excerpt(text.substr(start)));
      break;
    }
    const std::string_view prelude = text.substr(start, stop - start);
    const std::size_t end = blockEnd(text, stop);
    const std::string_view block = text.substr(stop + 1, std::min(end, text.size()) - stop - 1);
    // One past the end when the block was never closed; the loop's checks use < and >=, which end
    // the reading there.
    at = end + 1;

    // One selector that cannot be read drops the whole rule, as in a browser.
    std::vector<StyleRule> rules;
    // Kept in a named string because the split pieces and the readers are views into it.
    const std::string selectors = withoutComments(prelude);
    bool readable = true;
    for (std::string_view selector : splitOutside(selectors, ',')) {
      SelectorReader reader(selector);
      if (!reader.read()) {
        readable = false;
        break;
      }
      StyleRule rule;
      rule.selector = std::string(trimmed(selector));
      rule.declarations = std::string(block);
      if (reader.classOnly()) rule.classNames = reader.classes();
      rule.specificity = reader.specificity();
      // Collected aside first: if a later selector of the group cannot be read, none of the
      // earlier ones has reached the sheet or used up a number.
      rules.push_back(std::move(rule));
    }
    if (!readable) {
      sheet.dropped.push_back("a style rule that cannot be read: " + excerpt(prelude));
      continue;
    }
    for (StyleRule& rule : rules) {
      // Each selector of a group gets its own number: with firstOrder 5, ".a,.b{}" gives 5 and 6.
      // At-rules take none.
      rule.order = order++;
      sheet.items.push_back({std::move(rule), {}});
    }
  }
  return sheet;
}

std::vector<std::string> declaredProperties(std::string_view declarations) {
  std::vector<std::string> names;
  for (std::string_view declaration : splitOutside(declarations, ';')) {
    // Comments go after the split, which already steps over them, so a semicolon inside one does
    // not cut a declaration in two.
    const std::string text = withoutComments(declaration);
    // The first colon ends the name; later ones belong to the value. "FILL:url(a:b);--Main:1"
    // gives "fill" and "--Main".
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) continue;
    std::string name(trimmed(std::string_view(text).substr(0, colon)));
    if (name.empty()) continue;
    if (name.rfind("--", 0) != 0)  // custom properties keep their case
      std::transform(name.begin(), name.end(), name.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    names.push_back(std::move(name));
  }
  return names;
}

// Carried blocks are joined end to end and the element's own style follows, so nothing may stay
// open: "fill:url(#a" becomes "fill:url(#a);".
std::string closedDeclarations(std::string_view declarations) {
  const std::string_view text = trimmed(declarations);
  if (text.empty()) return {};
  std::string closed = std::string(text) + closers(text);
  // Added after the closers, since within an open comment or string it would separate nothing.
  if (closed.back() != ';') closed.push_back(';');
  return closed;
}

// A plain search for dots that knows nothing of strings or numbers: "0.5s" in an at-rule adds
// "5s". A surplus name costs little, as it can only make an element keep its class attribute.
void addClassesNamed(std::string_view selector, std::unordered_set<std::string>& names) {
  for (std::size_t at = selector.find('.'); at != std::string_view::npos; at = selector.find('.', at + 1)) {
    std::size_t end = at + 1;
    while (end < selector.size() && isIdentChar(selector[end])) ++end;
    // A dot with no name character after it adds nothing.
    if (end > at + 1) names.emplace(selector.substr(at + 1, end - at - 1));
  }
}

}  // namespace tovak
