#include "platform/zipit/wide_code_pages.h"

#include <iconv.h>

#include <vector>

namespace vorpa::zipit {

std::optional<std::string> DecodeWithSystemConverter(const std::string& text,
                                                     const char* codePage) {
  const iconv_t converter = ::iconv_open("UTF-8", codePage);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = text;
  std::vector<char> out(text.size() * 4 + 4);
  char* inAt = in.data();
  size_t inLeft = in.size();
  char* outAt = out.data();
  size_t outLeft = out.size();
  const size_t result = ::iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
  ::iconv_close(converter);
  if (result == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  return std::string(out.data(), outAt);
}

}  // namespace vorpa::zipit
