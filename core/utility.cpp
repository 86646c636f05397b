#include "core/utility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/desktop/paths.h"

namespace vorpa {

std::string TrimAtNull(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

std::string ToLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ShortNumberText(double value) {
  char text[64];
  if (value >= 100) {
    std::snprintf(text, sizeof text, "%.0f", std::nearbyint(value));
    return text;
  }
  std::snprintf(text, sizeof text, value >= 10 ? "%.1f" : "%.2f", value);
  return ReplaceAll(text, ".", LocaleDecimalSeparator());
}

std::string SizeText(int64_t bytes) {
  if (bytes <= 999) return std::to_string(bytes) + " bytes";
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
  long double divisor = 1;
  for (int k = 0; k < 8; ++k) {
    divisor *= 1024;
    if (k == 7 || bytes <= 999 * divisor) {
      return ShortNumberText(static_cast<double>(bytes / divisor)) + " " + kUnits[k];
    }
  }
  return {};
}

std::string ThousandsText(const std::string& value) {
  const std::string digits = Trim(value);
  if (digits.empty() || digits.size() > 15 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return "0 ";
  }
  const std::string padded = std::string(15 - digits.size(), '0') + digits;
  std::string grouped;
  for (size_t i = 0; i < 15; i += 3) {
    if (i > 0) grouped += ',';
    grouped += padded.substr(i, 3);
  }
  const auto first = grouped.find_first_not_of("0,");
  return (first == std::string::npos ? std::string() : grouped.substr(first)) + " ";
}

std::string ThousandsText(int64_t value) {
  return ThousandsText(std::to_string(value));
}

std::string ReplaceAll(std::string text, const std::string& search,
                       const std::string& replacement) {
  if (search.empty()) return text;
  for (size_t at = text.find(search); at != std::string::npos;
       at = text.find(search, at + replacement.size())) {
    text.replace(at, search.size(), replacement);
  }
  return text;
}

bool IsNumeric(const std::string& text) {
  bool digit = false;
  bool point = false;
  for (const char c : Trim(text)) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool ParseNumberAnswer(const std::string& text, double& value) {
  if (!IsNumeric(text)) return false;
  const std::string trimmed = Trim(text);
  // from_chars, unlike strtod, ignores the locale the window sets up.
  double parsed = 0;
  const char* const end = trimmed.data() + trimmed.size();
  const auto result = std::from_chars(trimmed.data(), end, parsed, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != end) return false;
  value = std::nearbyint(parsed);
  return true;
}

}  // namespace vorpa
