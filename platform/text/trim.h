#pragma once
// Trimming text, for every layer: the program's own texts lose their spaces,
// lines of a settings file their blanks.

#include <string>
#include <string_view>

namespace vorpa {

// text without the leading and trailing characters that are in blanks.
inline std::string Trim(std::string_view text, std::string_view blanks = " ") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

}  // namespace vorpa
