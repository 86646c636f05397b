// Any bytes given as a checksum side file: decoded or refused, never read past.
#include <cstddef>
#include <cstdint>

#include "pieces/side_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorpa::SideFileResult result = vorpa::DecodeSideFile(data, size);
  if (result.ok && result.file.checksums.size() != static_cast<size_t>(result.file.lastPiece) + 1)
    __builtin_trap();
  return 0;
}
