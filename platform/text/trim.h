#pragma once
// Trimming text, for every layer: the program's own texts lose their spaces,
// lines of the files we read back (settings, desktop lists) their blanks.

#include <string>
#include <string_view>

namespace vorpa {

// The blanks of a line that may have been edited by hand: spaces, tabs and
// the CR of a Windows line end.
inline constexpr std::string_view kLineBlanks = " \t\r";

// The part of text between its leading and trailing blanks.
inline std::string_view TrimmedView(std::string_view text, std::string_view blanks = " ") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

inline std::string Trim(std::string_view text, std::string_view blanks = " ") {
  return std::string(TrimmedView(text, blanks));
}

}  // namespace vorpa
