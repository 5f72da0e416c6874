// Parsing, restyling and writing back a plan. Needs only pugixml (and the
// style sheet reader), so the fuzz build compiles the two files alone.

#include "converter_svg_to_png.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tovak {
namespace {

// Everything the source holds stays a node: the declaration, a DOCTYPE,
// comments, processing instructions and white-space text (a pattern's child
// count depends on them, and the document is written back as it came). A fragment parse keeps
// top-level text too, so that the checks below can refuse what a document
// may not hold. Entities are not expanded: pugixml knows only the predefined
// ones and character references, and never reads an external resource.
constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment;
// How many times rules may be tried against the elements' classes. A real
// plan needs some ten thousand (hundreds of rules, thousands of shapes, one or
// two candidates each); a document built to try every rule on every shape is
// refused rather than held on a worker for minutes.
constexpr std::size_t kMostRuleTries = 20'000'000;
// No indentation or line breaks of its own; the source's declaration is
// written as it was and none is added.
constexpr unsigned kWriteOptions = pugi::format_raw | pugi::format_no_declaration;

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isBlank(const char* text) {
  for (; *text; ++text)
    if (!isXmlSpace(*text)) return false;
  return true;
}

void parse(pugi::xml_document& document, QByteArrayView text) {
  if (text.isEmpty()) throw SvgConversionError("the plan is empty");
  // XML allows no NUL character, and pugixml would stop reading at one.
  if (text.contains('\0')) throw SvgConversionError("the plan holds a NUL byte");
  const pugi::xml_parse_result result = document.load_buffer(
      text.data(), static_cast<std::size_t>(text.size()), kParseOptions, pugi::encoding_utf8);
  if (!result)
    throw SvgConversionError(std::string("the plan is not well-formed XML: ") + result.description() + " at offset " +
                             std::to_string(result.offset));
  int elements = 0;
  bool doctype = false;
  for (pugi::xml_node node : document.children()) {
    switch (node.type()) {
      case pugi::node_element: ++elements; break;
      case pugi::node_pcdata:
        if (!isBlank(node.value())) throw SvgConversionError("the plan has text outside its root element");
        break;
      case pugi::node_cdata: throw SvgConversionError("the plan has text outside its root element");
      case pugi::node_declaration:
        if (node != document.first_child()) throw SvgConversionError("the plan's XML declaration is not at its start");
        break;
      case pugi::node_doctype:
        if (doctype || elements > 0) throw SvgConversionError("the plan's DOCTYPE is out of place");
        doctype = true;
        break;
      default: break;
    }
  }
  if (elements == 0) throw SvgConversionError("the plan has no root element");
  if (elements > 1) throw SvgConversionError("the plan has more than one root element");
}

// The nodes below `root` in document order, a parent before its children;
// iterative, so that deep nesting costs no stack.
template <typename Visit>
void forEachDescendant(const pugi::xml_node& root, Visit visit) {
  pugi::xml_node node = root.first_child();
  while (node) {
    visit(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling() && node != root) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
}

bool named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Replaces the value in place, or appends the attribute after the others.
void setAttribute(pugi::xml_node& node, const char* name, const std::string& value) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) attribute = node.append_attribute(name);
  attribute.set_value(value.c_str());
}

std::string lowerTrimmed(const char* text) {
  std::string_view view(text);
  while (!view.empty() && isXmlSpace(view.front())) view.remove_prefix(1);
  while (!view.empty() && isXmlSpace(view.back())) view.remove_suffix(1);
  std::string lower(view);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// A style element that a browser applies to the screen: CSS, for all media
// or the screen.
bool appliesToScreen(const pugi::xml_node& style) {
  const std::string type = lowerTrimmed(style.attribute("type").value());
  if (!type.empty() && type != "text/css") return false;
  const std::string media = lowerTrimmed(style.attribute("media").value());
  if (media.empty()) return true;
  std::size_t from = 0;
  while (from <= media.size()) {
    std::size_t comma = media.find(',', from);
    if (comma == std::string::npos) comma = media.size();
    const std::string query = lowerTrimmed(media.substr(from, comma - from).c_str());
    if (query == "all" || query == "screen") return true;
    from = comma + 1;
  }
  return false;
}

const char* hrefOf(const pugi::xml_node& node) {
  if (const pugi::xml_attribute href = node.attribute("xlink:href")) return href.value();
  return node.attribute("href").value();
}

// A pattern goes when it draws nothing of its own: no child node, or one
// that is not a shape (a lone picture counts as nothing, as editors leave
// picture swatches behind; a pattern inside a pattern is never drawn). One that takes its content or its settings from
// another pattern, or lends them to one, stays.
std::vector<pugi::xml_node> patternsToDrop(const pugi::xml_document& document) {
  std::vector<pugi::xml_node> patterns;
  std::vector<std::string> lent;
  forEachDescendant(document, [&](const pugi::xml_node& node) {
    if (!named(node, "pattern")) return;
    patterns.push_back(node);
    const std::string_view href = hrefOf(node);
    if (href.size() > 1 && href.front() == '#') lent.emplace_back(href.substr(1));
  });
  std::vector<pugi::xml_node> dropped;
  for (const pugi::xml_node& pattern : patterns) {
    if (*hrefOf(pattern)) continue;
    const char* id = pattern.attribute("id").value();
    if (*id && std::find(lent.begin(), lent.end(), id) != lent.end()) continue;
    const pugi::xml_node first = pattern.first_child();
    const bool drawsNothing = !first || (!first.next_sibling() && (first.type() != pugi::node_element ||
                                                                   named(first, "image") || named(first, "pattern")));
    if (drawsNothing) dropped.push_back(pattern);
  }
  return dropped;
}

// The class names of a class attribute, into `names` (views of `value`).
void classNamesOf(std::string_view value, std::vector<std::string_view>& names) {
  names.clear();
  std::size_t at = 0;
  while (at < value.size()) {
    while (at < value.size() && isXmlSpace(value[at])) ++at;
    const std::size_t from = at;
    while (at < value.size() && !isXmlSpace(value[at])) ++at;
    if (at > from) names.push_back(value.substr(from, at - from));
  }
}

// Whether `later` wins over `earlier` in the cascade.
bool outranks(const StyleRule& later, const StyleRule& earlier) {
  return later.specificity != earlier.specificity ? later.specificity > earlier.specificity
                                                  : later.order > earlier.order;
}

// The class rules that can go into style attributes: every class-only rule,
// unless a rule left in a sheet would win over it for a property they both
// set (a style attribute would beat that rule, where in a browser it wins).
// Keeping one can make another lose in turn; since a rule's fate depends only
// on the rules that outrank it, one pass from the strongest rule down
// settles every rule: n log n in the rules, however they chain.
std::vector<bool> carriedInline(const std::vector<const StyleRule*>& rules) {
  std::vector<std::size_t> strongestFirst(rules.size());
  for (std::size_t index = 0; index < rules.size(); ++index) strongestFirst[index] = index;
  std::sort(strongestFirst.begin(), strongestFirst.end(),
            [&](std::size_t a, std::size_t b) { return outranks(*rules[a], *rules[b]); });
  std::vector<bool> carried(rules.size());
  std::unordered_set<std::string> setByKeptRules;  // by the rules left in a sheet so far, all stronger
  for (const std::size_t index : strongestFirst) {
    const std::vector<std::string> properties = declaredProperties(rules[index]->declarations);
    carried[index] = rules[index]->classOnly() &&
                     std::none_of(properties.begin(), properties.end(),
                                  [&](const std::string& name) { return setByKeptRules.contains(name); });
    if (!carried[index]) setByKeptRules.insert(properties.begin(), properties.end());
  }
  return carried;
}

// A style element that applies to the screen, its rules, and where they
// begin in the list of the document's rules.
struct SheetInDocument {
  pugi::xml_node node;
  StyleSheet sheet;
  std::size_t firstRule = 0;
};

// Patterns that draw nothing go. All are judged on the document as it was;
// removing from the innermost outwards keeps every handle valid (a removed
// outer pattern takes its inner ones with it).
void dropEmptyPatterns(pugi::xml_document& document) {
  const std::vector<pugi::xml_node> emptyPatterns = patternsToDrop(document);
  for (auto pattern = emptyPatterns.rbegin(); pattern != emptyPatterns.rend(); ++pattern)
    pattern->parent().remove_child(*pattern);
}

// Every sheet that applies to the screen, in document order, its rules
// numbered on from the sheet before; what a sheet could not read goes to
// `dropped`.
using ReadSheet = StyleSheet (*)(const pugi::xml_node&, std::size_t);
std::vector<SheetInDocument> screenSheetsOf(const pugi::xml_document& document, ReadSheet readSheet,
                                            std::vector<std::string>& dropped) {
  std::vector<SheetInDocument> sheets;
  std::size_t order = 0;
  forEachDescendant(document, [&](const pugi::xml_node& node) {
    if (!named(node, "style") || !appliesToScreen(node)) return;
    StyleSheet sheet = readSheet(node, order);
    for (const StyleSheet::Item& item : sheet.items)
      if (item.atRule.empty()) order = item.rule.order + 1;
    dropped.insert(dropped.end(), sheet.dropped.begin(), sheet.dropped.end());
    sheets.push_back({node, std::move(sheet)});
  });
  if (named(document.document_element(), "style"))
    throw SvgConversionError("the plan's style element is the root element: nothing would be left to draw");
  return sheets;
}

// The rules of all sheets (at-rules left out), in cascade order; each sheet
// learns where its own begin.
std::vector<const StyleRule*> rulesOf(std::vector<SheetInDocument>& sheets) {
  std::vector<const StyleRule*> rules;
  for (SheetInDocument& sheet : sheets) {
    sheet.firstRule = rules.size();
    for (const StyleSheet::Item& item : sheet.sheet.items)
      if (item.atRule.empty()) rules.push_back(&item.rule);
  }
  return rules;
}

// The rules carried onto the elements, by their first class for the elements
// to look up, with their declarations ready to be joined.
struct CarriedRules {
  CarriedRules(const std::vector<const StyleRule*>& all, const std::vector<bool>& carried) : rules(all) {
    declarations.resize(rules.size());
    for (std::size_t index = 0; index < rules.size(); ++index) {
      if (!carried[index]) continue;
      byClass[rules[index]->classNames.front()].push_back(index);
      declarations[index] = closedDeclarations(rules[index]->declarations);
    }
  }

  const std::vector<const StyleRule*>& rules;
  std::unordered_map<std::string_view, std::vector<std::size_t>> byClass;
  std::vector<std::string> declarations;
};

// The class names that a rule left in a sheet, or an at-rule, still selects
// by: an element keeps its class attribute when it holds one of them.
std::unordered_set<std::string> classesSheetsStillName(const std::vector<SheetInDocument>& sheets,
                                                       const std::vector<const StyleRule*>& rules,
                                                       const std::vector<bool>& carried) {
  std::unordered_set<std::string> names;
  for (std::size_t index = 0; index < rules.size(); ++index)
    if (!carried[index]) addClassesNamed(rules[index]->selector, names);
  for (const SheetInDocument& sheet : sheets)
    for (const StyleSheet::Item& item : sheet.sheet.items)
      if (!item.atRule.empty()) addClassesNamed(item.atRule, names);
  return names;
}

// The carried rules whose classes an element has all of, into `matched`, in
// cascade order; `tries` counts every rule tried, over the whole document.
void rulesMatching(const std::vector<std::string_view>& classes, const CarriedRules& carried,
                   std::vector<std::size_t>& matched, std::size_t& tries) {
  matched.clear();
  for (std::string_view name : classes) {
    const auto found = carried.byClass.find(name);
    if (found == carried.byClass.end()) continue;
    tries += found->second.size();
    if (tries > kMostRuleTries)
      throw SvgConversionError("the plan's class rules would be tried on its shapes more than " +
                               std::to_string(kMostRuleTries) + " times");
    for (std::size_t index : found->second) {
      const auto& needed = carried.rules[index]->classNames;
      const bool all = std::all_of(needed.begin(), needed.end(), [&](const std::string& c) {
        return std::find(classes.begin(), classes.end(), c) != classes.end();
      });
      if (all && std::find(matched.begin(), matched.end(), index) == matched.end()) matched.push_back(index);
    }
  }
  std::sort(matched.begin(), matched.end(),
            [&](std::size_t a, std::size_t b) { return outranks(*carried.rules[b], *carried.rules[a]); });
}

// Every element with classes takes the declarations of the carried rules
// that match it, in cascade order, then its own, which win. The class
// attribute goes unless a sheet still names one of its classes.
void carryRulesInline(pugi::xml_document& document, const CarriedRules& carried,
                      const std::unordered_set<std::string>& namedBySheets) {
  const auto neededByASheet = [&](std::string_view name) { return namedBySheets.contains(std::string(name)); };
  // Reused from element to element: a plan has thousands of them.
  std::vector<std::string_view> classes;
  std::vector<std::size_t> matched;
  std::string style;
  std::size_t tries = 0;
  forEachDescendant(document, [&](const pugi::xml_node& constNode) {
    if (constNode.type() != pugi::node_element) return;
    pugi::xml_node node = constNode;
    const pugi::xml_attribute classAttribute = node.attribute("class");
    if (!classAttribute) return;
    classNamesOf(classAttribute.value(), classes);
    rulesMatching(classes, carried, matched, tries);
    style.clear();
    for (std::size_t index : matched) style += carried.declarations[index];
    if (!style.empty()) {
      style += node.attribute("style").value();
      setAttribute(node, "style", style);
    }
    if (std::none_of(classes.begin(), classes.end(), neededByASheet)) node.remove_attribute(classAttribute);
  });
}

// Each sheet keeps what was not carried, as written; an emptied one goes.
// From the last to the first, so that a style element inside another is
// rewritten before the outer one's content is replaced.
void keepWhatWasNotCarried(std::vector<SheetInDocument>& sheets, const std::vector<bool>& carried) {
  for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet) {
    pugi::xml_node& node = sheet->node;
    std::size_t rule = sheet->firstRule;
    std::string rest;
    for (const StyleSheet::Item& item : sheet->sheet.items) {
      if (!item.atRule.empty()) {
        rest += item.atRule;
        continue;
      }
      if (!carried[rule++]) rest += item.rule.selector + "{" + item.rule.declarations + "}";
    }
    if (rest.empty()) {
      node.parent().remove_child(node);
      continue;
    }
    while (node.first_child()) node.remove_child(node.first_child());
    node.append_child(pugi::node_pcdata).set_value(rest.c_str());
  }
}

}  // namespace

RestyledSvg ConverterSvgToPng::restyle(QByteArrayView text) {
  pugi::xml_document document;
  parse(document, text);
  RestyledSvg restyled;
  restyled.droppedRules = _getNewXmlDocument(document);
  struct Writer final : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, std::size_t size) override {
      out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
  } writer;
  writer.out.reserve(text.size());
  document.save(writer, "", kWriteOptions, pugi::encoding_utf8);
  restyled.svg = std::move(writer.out);
  return restyled;
}

std::vector<std::string> ConverterSvgToPng::_getNewXmlDocument(pugi::xml_document& document) {
  dropEmptyPatterns(document);
  std::vector<std::string> dropped;
  std::vector<SheetInDocument> sheets = screenSheetsOf(document, &ConverterSvgToPng::_getMapStyle, dropped);
  const std::vector<const StyleRule*> rules = rulesOf(sheets);
  const std::vector<bool> carried = carriedInline(rules);
  carryRulesInline(document, CarriedRules(rules, carried), classesSheetsStillName(sheets, rules, carried));
  keepWhatWasNotCarried(sheets, carried);
  return dropped;
}

StyleSheet ConverterSvgToPng::_getMapStyle(const pugi::xml_node& style, std::size_t firstOrder) {
  std::string text;
  forEachDescendant(style, [&](const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
  });
  return readStyleSheet(text, firstOrder);
}

}  // namespace tovak
