#include "join/code_page.h"

#include <cstdint>

#include "platform/zipit/code_pages.h"

namespace vorpa {
namespace {

// Code points of bytes 0x80..0x9F; 0 where the code page defines none. Bytes
// 0xA0..0xFF are the Latin-1 characters of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       //
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

std::optional<std::string> WindowsLatinToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (const char byte : text) {
    const auto b = static_cast<uint8_t>(byte);
    char32_t c = b;
    if (b >= 0x80 && b < 0xA0) {
      c = kHighControls[b - 0x80];
      if (c == 0) return std::nullopt;
    }
    zipformat::AppendUtf8(out, c);
  }
  return out;
}

}  // namespace vorpa
