#pragma once

// Fetches a layout plan (SVG) and rewrites it for drawing: the class rules of
// its style elements are written into the "style" attribute of every element
// they match, as a browser's cascade would apply them; rules that cannot be
// carried inline stay in a style element for the renderer; patterns that
// draw nothing of their own are dropped; the document is written back
// without added indentation.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QCoro/QCoroTask>

#include "style_sheet.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tovak {

class HttpClient;

// A plan that cannot be restyled: empty, not well-formed, not one document.
class SvgConversionError : public std::runtime_error {
 public:
  explicit SvgConversionError(const std::string& what) : std::runtime_error("SvgConversionError: " + what) {}
};

// What restyling gives: the document, and the style rules it had to drop
// (each one a line for the log).
struct RestyledSvg {
  QByteArray svg;
  std::vector<std::string> droppedRules;
};

class ConverterSvgToPng {
 public:
  // With its own HTTP client: no base address, 20 s to connect, 10 s to receive.
  ConverterSvgToPng();
  ~ConverterSvgToPng();
  ConverterSvgToPng(const ConverterSvgToPng&) = delete;
  ConverterSvgToPng& operator=(const ConverterSvgToPng&) = delete;

  // Load, parse, restyle, write back; each dropped style rule is logged.
  // Raises the client's HttpError or an SvgConversionError.
  QCoro::Task<QString> getStringSvgImage(QString url);

  // The steps after loading, on UTF-8 text: parse (well-formed, one root
  // element, not empty), restyle, write back. Raises SvgConversionError.
  static RestyledSvg restyle(QByteArrayView text);

  // Ends the loads under way at once (as cancelled).
  void abortAll();

 private:
  // The answer body as text; empty text for a status from 201 to 299.
  QCoro::Task<QString> _loadStringSvgUrl(QString url);
  // Changes the document in place; gives the rules it dropped.
  static std::vector<std::string> _getNewXmlDocument(pugi::xml_document& document);
  // The rules of one style element, numbered on from `firstOrder`.
  static StyleSheet _getMapStyle(const pugi::xml_node& style, std::size_t firstOrder);

  std::unique_ptr<HttpClient> client_;
};

}  // namespace tovak
