#pragma once
// The checksum side file NAME.crc: count + 1 little-endian signed 32-bit
// integers — the number of the last piece, then one checksum per piece.

#include <cstdint>
#include <string>
#include <vector>

namespace vorpa {

// The bytes of a side file for these checksums (piece 0 first).
std::vector<uint8_t> EncodeSideFile(const std::vector<int32_t>& checksums);

struct SideFile {
  int32_t lastPiece = 0;
  std::vector<int32_t> checksums;  // lastPiece + 1 values
};

struct SideFileResult {
  bool hasCount = false;  // the file is long enough to state a count: file.lastPiece
  bool ok = false;        // and every checksum it announces was read: file.checksums
  SideFile file;
  std::string error;  // why the file cannot be used, when !ok
};

// Reads the count, then the count + 1 checksums it announces; bytes after the
// last checksum are ignored. A readable count is kept even when the checksums
// cannot be read (too few bytes, a negative or absurd count), so a reader can
// compare it with the set first. Never reads past the end of the bytes.
SideFileResult DecodeSideFile(const uint8_t* data, size_t size);
SideFileResult ReadSideFile(const std::string& path);

}  // namespace vorpa
