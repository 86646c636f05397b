#pragma once
// The zip format's CRC-32, as zlib's crc32 computes it (same starting value
// and chaining), folded with carry-less multiplication where the processor
// has it: several times zlib's pace, so summing a stored member costs little
// beside reading it.

#include <cstddef>
#include <cstdint>

namespace vorpa::zipit {

// crc: the value so far (0 before the first byte).
uint32_t ZipCrc32(uint32_t crc, const uint8_t* data, size_t length);

}  // namespace vorpa::zipit
