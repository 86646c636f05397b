#include "pieces/side_file.h"

#include <algorithm>

#include "platform/files/little_endian.h"
#include "platform/files/posix_file.h"

namespace vorpa {
namespace {

// Pieces are numbered from 000 up; readers never look past 999, and a larger
// count than this cannot come from a real set.
constexpr int64_t kMaxLastPiece = 999999;

SideFileResult Unreadable(const InputFile& in) {
  SideFileResult result;
  result.error = in.ErrorText();
  return result;
}

}  // namespace

std::vector<uint8_t> EncodeSideFile(const std::vector<int32_t>& checksums) {
  std::vector<uint8_t> out;
  out.reserve(4 * (checksums.size() + 1));
  AppendLe(out, static_cast<uint32_t>(checksums.size() - 1), 4);
  for (const int32_t c : checksums) AppendLe(out, static_cast<uint32_t>(c), 4);
  return out;
}

SideFileResult DecodeSideFile(const uint8_t* data, size_t size) {
  SideFileResult result;
  if (size < 4) {
    result.error = "the checksum file is too short to hold a piece count";
    return result;
  }
  const auto last = static_cast<int32_t>(Le32(data));
  result.hasCount = true;
  result.file.lastPiece = last;
  if (last < 0 || last > kMaxLastPiece) {
    result.error = "the checksum file states an impossible piece count (" +
                   std::to_string(static_cast<int64_t>(last) + 1) + ")";
    return result;
  }
  const uint64_t needed = 4 * (static_cast<uint64_t>(last) + 2);
  if (size < needed) {
    result.error = "the checksum file holds " + std::to_string(size) +
                   " bytes where its count of " + std::to_string(last + 1) + " pieces needs " +
                   std::to_string(needed);
    return result;
  }
  result.file.checksums.reserve(static_cast<size_t>(last) + 1);
  for (size_t k = 0; k <= static_cast<size_t>(last); ++k)
    result.file.checksums.push_back(static_cast<int32_t>(Le32(data + 4 * (k + 1))));
  result.ok = true;
  return result;
}

SideFileResult ReadSideFile(const std::string& path) {
  InputFile in;
  if (!in.Open(path)) return Unreadable(in);
  const int64_t size = in.Size();
  if (size < 0) return Unreadable(in);
  // The largest usable count bounds what is read: bytes after the checksums
  // are never looked at, however many there are.
  constexpr int64_t kLargestUsed = 4 * (kMaxLastPiece + 2);
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min(size, kLargestUsed)));
  const int64_t filled = in.Read(bytes.data(), bytes.size());
  if (filled < 0) return Unreadable(in);
  return DecodeSideFile(bytes.data(), static_cast<size_t>(filled));
}

}  // namespace vorpa
