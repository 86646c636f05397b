#pragma once
// Text from sets made on Windows is in the Western code page (1252); file names
// here are UTF-8.

#include <optional>
#include <string>

namespace vorpa {

// The UTF-8 form of code-page-1252 text; nullopt when a byte has no character
// in that code page (0x81, 0x8D, 0x8F, 0x90, 0x9D).
std::optional<std::string> WindowsLatinToUtf8(const std::string& text);

}  // namespace vorpa
