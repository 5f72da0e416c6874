#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// UTF-16 text (a Windows command-line argument) as UTF-8; none when it is not
// valid UTF-16, that is when it holds a surrogate without its partner.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

// The arguments for the engine from the split command line: the program name
// dropped, each other one as UTF-8, one that is not valid UTF-16 as empty
// text. A command line that could not be split gives no arguments.
std::vector<std::string> ArgumentsAfterProgram(const std::optional<std::vector<std::u16string>>& commandLine);
