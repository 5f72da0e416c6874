/*
 * Turns the program's UTF-16 command line into UTF-8 arguments without the program name.
 * Conversion is strict: an unpaired surrogate rejects the whole text.
 */
#include "command_line.h"

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Picks the shortest form, one to four bytes, each continuation byte carrying six bits: U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::optional<std::string> Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // High surrogates consume their partner below, so a low one met here has none.
    if (isLowSurrogate(unit)) return std::nullopt;
    if (!isHighSurrogate(unit)) {
      appendUtf8(out, unit);
      continue;
    }
    if (i + 1 == text.size() || !isLowSurrogate(text[i + 1])) return std::nullopt;
    const char16_t low = text[++i];
    // Each half carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600, in hex.
    appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
  }
  return out;
}

std::vector<std::string> ArgumentsAfterProgram(const std::optional<std::vector<std::u16string>>& commandLine) {
  std::vector<std::string> arguments;
  if (!commandLine || commandLine->empty()) return arguments;
  // An argument that cannot be converted becomes an empty string, so later ones keep their
  // positions.
  for (auto argument = commandLine->begin() + 1; argument != commandLine->end(); ++argument)
    arguments.push_back(Utf16ToUtf8(*argument).value_or(std::string()));
  return arguments;
}
