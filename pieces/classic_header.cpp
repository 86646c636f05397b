#include "pieces/classic_header.h"

#include <string_view>

namespace vorpa {
namespace {

constexpr std::string_view kMarker = "?????";
constexpr size_t kSkipped = 9;

}  // namespace

ClassicHeader ParseClassicHeader(const uint8_t* data, size_t size) {
  ClassicHeader header;
  const size_t window = size < kClassicHeaderWindow ? size : kClassicHeaderWindow;
  if (window <= kSkipped) {
    header.error = "the first piece is too short to hold a header";
    return header;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), window);
  size_t fieldStart[4] = {};
  size_t fieldEnd[4] = {};
  size_t at = kSkipped;
  for (int field = 0; field < 4; ++field) {
    const size_t marker = text.find(kMarker, at);
    if (marker == std::string_view::npos) {
      header.error = "the first piece has no valid header (marker " + std::to_string(field + 1) +
                     " of 4 is missing)";
      return header;
    }
    fieldStart[field] = at;
    fieldEnd[field] = marker;
    at = marker + kMarker.size();
  }
  header.name = std::string(text.substr(fieldStart[1], fieldEnd[1] - fieldStart[1]));
  header.dataOffset = at;
  header.ok = true;
  return header;
}

bool IsSafeBareName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace vorpa
