#pragma once
// The component's text helpers: path parts, byte counts, member dates and the
// progress percentage.

#include <cstdint>
#include <string>

namespace vorpazip {

// The component's own path parts, for member names, which may come from
// Windows (paths of files on this system use platform/files/path_names).
// Everything after the last / or \ (possibly empty); the whole text without one.
std::string ParseFilename(const std::string& path);
// Everything up to and including the last / or \, lower-cased; empty without one.
std::string ParsePath(const std::string& path);

// "100 bytes", "0.2KB", "512.0KB", "5.0MB" (thousands grouped with ",").
std::string ConvertBytesToString(int32_t bytes);

// A member's DOS date and time words as "YYYY-MM-DD HH:MM:SS", the time left out
// at exactly midnight. An impossible date or time gives "1601-01-01".
std::string DosDateTimeText(uint16_t dosDate, uint16_t dosTime);

// Item i of n (1-based) as i / n x 100, a half rounding to the even neighbour.
int16_t ProgressPercent(int32_t i, int32_t n);

// ASCII letters lowered; other bytes (UTF-8 included) unchanged.
std::string LowerAscii(std::string text);

}  // namespace vorpazip
