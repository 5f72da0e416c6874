// Whatever the bytes, restyling either gives a document or raises its own
// conversion error; a document it gives reads back as well-formed XML with
// one root element. Anything else (another exception, a sanitizer report, a
// crash) ends the run as a finding.

#include "services/converter_svg_to_png/converter_svg_to_png.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray restyled;
  try {
    restyled = tovak::ConverterSvgToPng::restyle(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))
                   .svg;
  } catch (const tovak::SvgConversionError&) {
    return 0;
  }
  pugi::xml_document document;
  const unsigned options = pugi::parse_full | pugi::parse_ws_pcdata;
  if (!document.load_buffer(restyled.constData(), static_cast<std::size_t>(restyled.size()), options,
                            pugi::encoding_utf8) ||
      !document.document_element())
    __builtin_trap();
  return 0;
}
