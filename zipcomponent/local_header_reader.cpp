#include "zipcomponent/local_header_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/zipit/zip_directory.h"

namespace vorpazip {
namespace {

using vorpa::zipformat::ByteSource;
using vorpa::zipformat::Le16;
using vorpa::zipformat::Le32;

constexpr uint64_t kHeaderSize = 30;
constexpr uint16_t kDataDescriptorFlag = 0x0008;

std::optional<uint32_t> ReadSignature(const ByteSource& bytes, uint64_t at) {
  std::array<uint8_t, 4> raw{};
  if (bytes.ReadAt(at, raw.data(), raw.size()) != raw.size()) return std::nullopt;
  return Le32(raw.data());
}

// Reads the header at `at`; returns where the walk goes on, or nullopt when the
// header runs past the end.
std::optional<uint64_t> ReadMember(const ByteSource& bytes, uint64_t at,
                                   const std::function<void(const LocalHeaderRecord&)>& onRecord) {
  const uint64_t size = bytes.Size();
  std::array<uint8_t, kHeaderSize> header{};
  if (bytes.ReadAt(at, header.data(), header.size()) != header.size()) return std::nullopt;
  const uint64_t nameLength = Le16(&header[26]);
  const uint64_t extraLength = Le16(&header[28]);
  const uint64_t dataStart = at + kHeaderSize + nameLength + extraLength;
  if (dataStart > size) return std::nullopt;

  LocalHeaderRecord record;
  record.Version = static_cast<int16_t>(Le16(&header[4]));
  record.Flag = static_cast<int16_t>(Le16(&header[6]));
  record.CompressionMethod = static_cast<int16_t>(Le16(&header[8]));
  record.DosTime = Le16(&header[10]);
  record.DosDate = Le16(&header[12]);
  record.CRC32 = static_cast<int32_t>(Le32(&header[14]));
  record.CompressedSize = static_cast<int32_t>(Le32(&header[18]));
  record.UncompressedSize = static_cast<int32_t>(Le32(&header[22]));
  record.FileNameLength = static_cast<int16_t>(nameLength);
  record.ExtraFieldLength = static_cast<int16_t>(extraLength);
  record.Name.resize(nameLength);
  std::string extra(extraLength, '\0');
  if (bytes.ReadAt(at + kHeaderSize, record.Name.data(), nameLength) != nameLength ||
      bytes.ReadAt(at + kHeaderSize + nameLength, extra.data(), extraLength) != extraLength) {
    return std::nullopt;
  }
  onRecord(record);

  uint64_t uncompressed = Le32(&header[22]);
  uint64_t dataLength = Le32(&header[18]);
  const bool sized = vorpa::zipformat::ApplyZip64(extra, {&uncompressed, &dataLength});
  if ((record.Flag & kDataDescriptorFlag) != 0 || !sized) {
    return vorpa::zipformat::FindHeaderSignature(bytes, dataStart);
  }
  if (dataLength > size - dataStart) return std::nullopt;
  return dataStart + dataLength;
}

}  // namespace

bool WalkLocalHeaders(const ByteSource& bytes,
                      const std::function<void(const LocalHeaderRecord&)>& onRecord) {
  bool found = false;
  for (uint64_t at = 0;;) {
    const auto signature = ReadSignature(bytes, at);
    if (!signature) return found;
    if (*signature == vorpa::zipformat::kCentralHeaderSignature ||
        *signature == vorpa::zipformat::kEndOfDirectorySignature) {
      return true;
    }
    if (*signature != vorpa::zipformat::kLocalHeaderSignature) {
      at = vorpa::zipformat::FindHeaderSignature(bytes, at + 1);
      continue;
    }
    found = true;
    const auto next = ReadMember(bytes, at, onRecord);
    if (!next) return found;
    at = *next;
  }
}

}  // namespace vorpazip
