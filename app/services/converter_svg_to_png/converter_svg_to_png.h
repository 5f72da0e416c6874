#pragma once

// Fetches a layout plan (SVG) and rewrites it for drawing: the class rules of
// its style element are written into each styled shape's "style" attribute,
// the style element and near-empty patterns are dropped, and the document is
// written back without added indentation.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tovak {

class HttpClient;

// A plan that cannot be restyled: not well-formed, empty, without a style
// element, or with a rule that has no brace.
class SvgConversionError : public std::runtime_error {
 public:
  explicit SvgConversionError(const std::string& what) : std::runtime_error("SvgConversionError: " + what) {}
};

// Selector text to declarations text, both verbatim, in the order first
// seen; a later rule with the same selector replaces the earlier value.
class StyleMap {
 public:
  void insert(std::string key, std::string value);
  // Null when the selector has no rule.
  const std::string* find(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& rules() const { return rules_; }

 private:
  // Looked up by string_view without a copy of the key.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::vector<std::pair<std::string, std::string>> rules_;
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

class ConverterSvgToPng {
 public:
  // With its own HTTP client: no base address, 20 s to connect, 10 s to receive.
  ConverterSvgToPng();
  ~ConverterSvgToPng();
  ConverterSvgToPng(const ConverterSvgToPng&) = delete;
  ConverterSvgToPng& operator=(const ConverterSvgToPng&) = delete;

  // Load, parse, restyle, write back. Raises the client's HttpError or an
  // SvgConversionError.
  QCoro::Task<QString> getStringSvgImage(QString url);

  // The steps after loading, on UTF-8 text: parse (well-formed, one root
  // element, not empty), restyle, write back. Raises SvgConversionError.
  static QByteArray restyle(QByteArrayView text);

 private:
  // The answer body as text; empty text for a status from 201 to 299.
  QCoro::Task<QString> _loadStringSvgUrl(QString url);
  static void _getNewXmlDocument(pugi::xml_document& document);
  static StyleMap _getMapStyle(const pugi::xml_node& style);

  std::unique_ptr<HttpClient> client_;
};

}  // namespace tovak
