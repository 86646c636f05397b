#pragma once
// The text header at the start of piece 0 of a classic set: nine bytes, then
// four fields each closed by the marker "?????"; the second field names the
// file that was split, and the data starts right after the fourth marker.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorpa {

inline constexpr size_t kClassicHeaderWindow = 280;

struct ClassicHeader {
  bool ok = false;
  std::string name;       // as stored; not yet checked for safety
  size_t dataOffset = 0;  // first byte after the fourth marker
  std::string error;      // why the header was refused
};

// Parses the first bytes of piece 0 (only the first 280 are looked at).
ClassicHeader ParseClassicHeader(const uint8_t* data, size_t size);

// A stored name is outside input: usable only as a bare file name (no folder,
// no "." or "..", no control characters).
bool IsSafeBareName(const std::string& name);

}  // namespace vorpa
