// Parsing, restyling and writing back a plan. Needs only pugixml, so the
// fuzz build compiles this file alone.

#include "converter_svg_to_png.h"

#include <pugixml.hpp>

#include <cstring>

namespace tovak {
namespace {

// Everything the source holds stays a node: the declaration, a DOCTYPE,
// comments, processing instructions and white-space text (a pattern's child
// count and the document's first node depend on them). A fragment parse keeps
// top-level text too, so that the checks below can refuse what a document
// may not hold. Entities are not expanded: pugixml knows only the predefined
// ones and character references, and never reads an external resource.
constexpr unsigned kParseOptions = pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment;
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

// The rule of class `name`: the map's value for "." + name, or null.
const std::string* ruleOf(const StyleMap& styles, std::string_view name) {
  // One buffer for every lookup of a conversion: no allocation per shape.
  static thread_local std::string selector;
  selector.assign(1, '.').append(name);
  return styles.find(selector);
}

// "style" from the rule of class `name`; without a rule, no "style" at all.
void setStyleOf(pugi::xml_node& node, const StyleMap& styles, std::string_view name) {
  if (const std::string* declarations = ruleOf(styles, name))
    setAttribute(node, "style", *declarations);
  else
    node.remove_attribute("style");
}

// A class value inside a group: one class gives its rule; two or more give
// the first two rules joined by a space, "null" standing for a missing one.
void styleGroupMember(pugi::xml_node& node, const StyleMap& styles) {
  const std::string_view classes = node.attribute("class").value();
  const std::size_t space = classes.find(' ');
  if (space == std::string_view::npos) {
    setStyleOf(node, styles, classes);
  } else {
    // Pieces after the second are ignored; an empty piece is a piece.
    const std::string_view first = classes.substr(0, space);
    const std::string_view rest = classes.substr(space + 1);
    const std::string_view second = rest.substr(0, rest.find(' '));
    std::string style;
    const std::string* firstRule = ruleOf(styles, first);
    style = firstRule ? *firstRule : std::string("null");
    style += ' ';
    const std::string* secondRule = ruleOf(styles, second);
    style += secondRule ? *secondRule : std::string("null");
    setAttribute(node, "style", style);
  }
  node.remove_attribute("class");
}

// Decodes one UTF-8 sequence at `at`; gives the code point and moves `at`.
// Malformed bytes count as one character each.
char32_t decodeAt(std::string_view text, std::size_t& at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 1;
  if (at + static_cast<std::size_t>(length) > text.size()) length = 1;
  char32_t code = length == 1 ? byte : byte & (0x7F >> length);
  for (int i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  at += static_cast<std::size_t>(length);
  return code;
}

// White space as Unicode counts it (what a text trim removes).
bool isUnicodeSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!isUnicodeSpace(decodeAt(text, next))) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    // Step back to the start of the last character.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t probe = start;
    if (!isUnicodeSpace(decodeAt(text, probe)) || probe != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

// Whether the text is longer than one character, counted in UTF-16 units as
// the rule's length check counts them.
bool longerThanOneCharacter(std::string_view text) {
  std::size_t at = 0;
  std::size_t units = 0;
  while (at < text.size() && units <= 1) units += decodeAt(text, at) >= 0x10000 ? 2 : 1;
  return units > 1;
}

}  // namespace

void StyleMap::insert(std::string key, std::string value) {
  if (auto found = index_.find(key); found != index_.end()) {
    rules_[found->second].second = std::move(value);
    return;
  }
  index_.emplace(key, rules_.size());
  rules_.emplace_back(std::move(key), std::move(value));
}

const std::string* StyleMap::find(std::string_view key) const {
  const auto found = index_.find(key);
  return found == index_.end() ? nullptr : &rules_[found->second].second;
}

QByteArray ConverterSvgToPng::restyle(QByteArrayView text) {
  pugi::xml_document document;
  parse(document, text);
  _getNewXmlDocument(document);
  struct Writer final : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, std::size_t size) override {
      out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
  } writer;
  writer.out.reserve(text.size());
  document.save(writer, "", kWriteOptions, pugi::encoding_utf8);
  return std::move(writer.out);
}

void ConverterSvgToPng::_getNewXmlDocument(pugi::xml_document& document) {
  // 1. Patterns with at most one child node of any kind go. All are judged on
  // the document as it was; removing from the innermost outwards keeps every
  // handle valid (a removed outer pattern takes its inner ones with it).
  std::vector<pugi::xml_node> emptyPatterns;
  forEachDescendant(document, [&](const pugi::xml_node& node) {
    if (!named(node, "pattern")) return;
    const pugi::xml_node first = node.first_child();
    if (!first || !first.next_sibling()) emptyPatterns.push_back(node);
  });
  for (auto pattern = emptyPatterns.rbegin(); pattern != emptyPatterns.rend(); ++pattern)
    pattern->parent().remove_child(*pattern);

  // 2. The first style element gives the rules and goes; later ones stay.
  pugi::xml_node style;
  forEachDescendant(document, [&](const pugi::xml_node& node) {
    if (!style && named(node, "style")) style = node;
  });
  if (!style) throw SvgConversionError("the plan has no style element");
  if (style == document.document_element())
    throw SvgConversionError("the plan's style element is the root element: nothing would be left to draw");
  const StyleMap styles = _getMapStyle(style);
  style.parent().remove_child(style);

  // 3. Direct children of every group.
  forEachDescendant(document, [&](const pugi::xml_node& node) {
    if (!named(node, "g")) return;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
      if (child.type() == pugi::node_element && child.attribute("class")) styleGroupMember(child, styles);
  });

  // 4. Direct children of the document's first node (the root element only
  // when nothing precedes it), by their whole class value.
  for (pugi::xml_node child = document.first_child().first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || !child.attribute("class")) continue;
    setStyleOf(child, styles, child.attribute("class").value());
    child.remove_attribute("class");
  }
}

StyleMap ConverterSvgToPng::_getMapStyle(const pugi::xml_node& style) {
  std::string text;
  forEachDescendant(style, [&](const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
  });

  StyleMap styles;
  const std::string_view rules = trim(text);
  std::size_t from = 0;
  while (from <= rules.size()) {
    const std::size_t tab = rules.find('\t', from);
    const std::string_view piece =
        rules.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
    from = tab == std::string_view::npos ? rules.size() + 1 : tab + 1;
    if (!longerThanOneCharacter(piece)) continue;
    const std::string_view rule = trim(piece);
    const std::size_t brace = rule.find_first_of("{}");
    if (brace == std::string_view::npos)
      throw SvgConversionError("a style rule without a brace: " + std::string(rule.substr(0, 80)));
    const std::size_t next = rule.find_first_of("{}", brace + 1);
    styles.insert(std::string(rule.substr(0, brace)),
                  std::string(rule.substr(brace + 1, next == std::string_view::npos ? std::string_view::npos
                                                                                    : next - brace - 1)));
  }
  return styles;
}

}  // namespace tovak
