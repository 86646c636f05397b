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
  bool ok = false;
  SideFile file;
  std::string error;  // why the file was refused
};

// Refuses a file whose size does not match the count it states, and a
// negative or absurd count, without reading past the end of the bytes.
SideFileResult DecodeSideFile(const uint8_t* data, size_t size);
SideFileResult ReadSideFile(const std::string& path);

}  // namespace vorpa
