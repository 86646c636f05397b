// Any bytes given as the first piece of a classic set: parsed or refused, and
// a parsed header never points past the bytes it was given.
#include <cstddef>
#include <cstdint>

#include "pieces/classic_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorpa::ClassicHeader header = vorpa::ParseClassicHeader(data, size);
  if (header.ok && (header.dataOffset > size || header.dataOffset > 280)) __builtin_trap();
  return 0;
}
