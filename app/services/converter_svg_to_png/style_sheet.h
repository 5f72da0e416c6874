#pragma once

// The CSS of a plan's style elements, read as a browser reads it: rules in
// order, grouped selectors split, comments and any white space between rules
// passed over. A selector made of classes alone (".st0", ".a.b") can be
// carried into the style attribute of the elements it matches; every other
// rule (element, id, attribute or descendant selectors, at-rules) is left for
// the renderer, which applies CSS itself. A rule a browser would drop (a
// selector that cannot be read, a prelude with no block) is dropped and
// reported.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tovak {

// How strongly a selector binds: ids, then classes (attributes and
// pseudo-classes with them), then element names.
struct Specificity {
  int ids = 0;
  int classes = 0;
  int elements = 0;
  auto operator<=>(const Specificity&) const = default;
};

// One selector with its declarations, in the order of the sheets.
struct StyleRule {
  std::string selector;      // trimmed
  std::string declarations;  // the block's text, verbatim
  std::vector<std::string> classNames;  // the classes of a class-only selector; empty for any other
  Specificity specificity;
  std::size_t order = 0;  // position among all rules of all sheets

  bool classOnly() const { return !classNames.empty(); }
};

// What one style element holds: its rules, at-rules kept as written, and the
// rules dropped with the reason.
struct StyleSheet {
  // A rule, or an at-rule's whole text (`atRule` set), in the sheet's order.
  struct Item {
    StyleRule rule;
    std::string atRule;
  };
  std::vector<Item> items;
  std::vector<std::string> dropped;
};

// Reads one sheet; `firstOrder` numbers its rules after the earlier sheets'.
StyleSheet readStyleSheet(std::string_view text, std::size_t firstOrder);

// The property names a declaration block sets, lower case.
std::vector<std::string> declaredProperties(std::string_view declarations);

// The declaration block as it goes into a style attribute: trimmed, ending in ";".
std::string closedDeclarations(std::string_view declarations);

// The class names a selector names (".name" in it, each as a whole name),
// added to `names`.
void addClassesNamed(std::string_view selector, std::unordered_set<std::string>& names);

}  // namespace tovak
