// Any bytes given as a checksum side file: decoded or refused, never read past.
#include <cstddef>
#include <cstdint>

#include "pieces/side_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorpa::SideFileResult result = vorpa::DecodeSideFile(data, size);
  // A count is there exactly when four bytes are; checksums only when all of
  // them are, one per piece, and a refusal always says why.
  if (result.hasCount != (size >= 4)) __builtin_trap();
  if (result.ok) {
    const auto count = static_cast<size_t>(result.file.lastPiece) + 1;
    if (result.file.checksums.size() != count || 4 * (count + 1) > size) __builtin_trap();
  } else if (result.error.empty() || !result.file.checksums.empty()) {
    __builtin_trap();
  }
  return 0;
}
