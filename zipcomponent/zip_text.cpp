#include "zipcomponent/zip_text.h"

#include <cstdio>

namespace vorpazip {
namespace {

std::string Grouped(int64_t value) {
  const bool negative = value < 0;
  uint64_t rest = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string reversed;
  for (int digits = 0; digits == 0 || rest > 0; ++digits, rest /= 10) {
    if (digits > 0 && digits % 3 == 0) reversed.push_back(',');
    reversed.push_back(static_cast<char>('0' + rest % 10));
  }
  if (negative) reversed.push_back('-');
  return {reversed.rbegin(), reversed.rend()};
}

// value / unit with one decimal, a half rounding away from zero; value > 0.
std::string OneDecimal(int64_t value, int64_t unit) {
  const int64_t tenths = (value * 20 + unit) / (2 * unit);
  return Grouped(tenths / 10) + "." + std::to_string(tenths % 10);
}

bool ValidDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

std::string ParseFilename(const std::string& path) {
  const auto at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ParsePath(const std::string& path) {
  const auto at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : LowerAscii(path.substr(0, at + 1));
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string ConvertBytesToString(int32_t bytes) {
  // The thresholds 0.2 KB and 512 KB, in whole bytes.
  if (bytes <= 204) return Grouped(bytes) + " bytes";
  if (bytes < 512 * 1024) return OneDecimal(bytes, 1024) + "KB";
  return OneDecimal(bytes, 1024 * 1024) + "MB";
}

std::string DosDateTimeText(uint16_t dosDate, uint16_t dosTime) {
  const int year = 1980 + (dosDate >> 9);
  const int month = (dosDate >> 5) & 15;
  const int day = dosDate & 31;
  const int hour = dosTime >> 11;
  const int minute = (dosTime >> 5) & 63;
  const int second = (dosTime & 31) * 2;
  if (!ValidDate(year, month, day) || hour > 23 || minute > 59 || second > 59) {
    return "1601-01-01";
  }
  char text[32];
  if (hour == 0 && minute == 0 && second == 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
  }
  return text;
}

int16_t ProgressPercent(int32_t i, int32_t n) {
  const int64_t scaled = static_cast<int64_t>(i) * 100;
  int64_t quotient = scaled / n;
  const int64_t twiceRest = (scaled % n) * 2;
  if (twiceRest > n || (twiceRest == n && quotient % 2 != 0)) ++quotient;
  return static_cast<int16_t>(quotient);
}

}  // namespace vorpazip
