#pragma once
// The piece checksum stored in NAME.crc: Adler-32 with a starting value of 0
// instead of 1, with two quirks that stored sets carry — an empty file sums to
// 1 and a one-byte file to 0. Values are compared as signed 32-bit integers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/files/file_state.h"

namespace vorpa {

// Standard Adler-32 update of a running value (s2 << 16 | s1); vectorised
// where the processor allows.
uint32_t AdlerUpdate(uint32_t adler, const uint8_t* data, size_t length);

// The update step on a running checksum: adds buffer[0..lastIndex] to
// previous. An empty buffer gives 1.
class Adler32 {
 public:
  int32_t Update(int32_t previous, std::span<const uint8_t> buffer, double lastIndex) const;
};

// The checksum of a whole piece from its bytes seen as one stream. Feed it the
// bytes in any blocks; Value() gives what AdlerFromFile gives for the file.
class PieceChecksum {
 public:
  void Add(const uint8_t* data, size_t length) {
    sum_ = AdlerUpdate(sum_, data, length);
    length_ += length;
  }
  int32_t Value() const;

 private:
  uint32_t sum_ = 0;
  uint64_t length_ = 0;
};

struct ChecksumResult {
  bool ok = false;
  int32_t value = 0;
  std::string error;  // the system's reason when !ok
  // The file summed, as it was before its bytes were read: a later read that
  // finds it otherwise reads other bytes than the ones summed.
  FileState state;
};

// The checksum of the file at path; the file is opened read-only.
ChecksumResult AdlerFromFile(const std::string& path);

}  // namespace vorpa
