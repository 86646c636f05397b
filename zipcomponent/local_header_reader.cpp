#include "zipcomponent/local_header_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/zipit/zip_directory.h"

namespace vorpazip {
namespace {

using vorpa::zipformat::ByteSource;
using vorpa::zipformat::DirectoryIndex;
using vorpa::zipformat::Le16;
using vorpa::zipformat::Le32;
using vorpa::zipformat::Le64;

constexpr uint64_t kHeaderSize = 30;
constexpr uint16_t kDataDescriptorFlag = 0x0008;
constexpr uint32_t kSaturated = 0xFFFFFFFF;

std::optional<uint32_t> ReadSignature(const ByteSource& bytes, uint64_t at) {
  std::array<uint8_t, 4> raw{};
  if (bytes.ReadAt(at, raw.data(), raw.size()) != raw.size()) return std::nullopt;
  return Le32(raw.data());
}

bool IsHeaderSignature(const uint8_t* p) {
  if (p[0] != 'P' || p[1] != 'K') return false;
  const uint32_t value = Le32(p);
  return value == vorpa::zipformat::kLocalHeaderSignature ||
         value == vorpa::zipformat::kCentralHeaderSignature ||
         value == vorpa::zipformat::kEndOfDirectorySignature;
}

// The first header signature at or after from, or the end of the file.
uint64_t ScanForHeader(const ByteSource& bytes, uint64_t from) {
  constexpr size_t kChunk = 64 * 1024;
  std::vector<uint8_t> buffer(kChunk + 3);
  for (uint64_t at = from; at < bytes.Size(); at += kChunk) {
    const size_t got = bytes.ReadAt(at, buffer.data(), buffer.size());
    for (size_t i = 0; i + 4 <= got; ++i) {
      if (IsHeaderSignature(&buffer[i])) return at + i;
    }
    if (got < buffer.size()) break;
  }
  return bytes.Size();
}

// The first four-byte value at from, from + 4, … that ends the walk or starts
// a member: the step-by-four walk over foreign bytes, read a megabyte at a
// time instead of a value at a time.
uint64_t NextAlignedStop(const ByteSource& bytes, uint64_t from) {
  constexpr size_t kChunk = 1 << 20;  // a multiple of four keeps the steps aligned
  std::vector<uint8_t> buffer(kChunk);
  for (uint64_t at = from; at < bytes.Size(); at += kChunk) {
    const size_t got = bytes.ReadAt(at, buffer.data(), buffer.size());
    for (size_t i = 0; i + 4 <= got; i += 4) {
      const uint32_t value = Le32(&buffer[i]);
      if (value == 0 || value == vorpa::zipformat::kLocalHeaderSignature ||
          value == vorpa::zipformat::kCentralHeaderSignature ||
          value == vorpa::zipformat::kEndOfDirectorySignature) {
        return at + i;
      }
    }
    if (got < buffer.size()) break;
  }
  return bytes.Size();
}

// Where the walk goes on after a member whose size the local header does not
// give: the next member the central directory knows of, else the directory.
uint64_t NextAfterUnsized(const ByteSource& bytes, const std::optional<DirectoryIndex>& index,
                          uint64_t dataStart) {
  if (index) {
    const auto& headers = index->localHeaders;
    const auto next = std::lower_bound(headers.begin(), headers.end(), dataStart);
    if (next != headers.end()) return *next;
    if (index->directoryStart >= dataStart) return index->directoryStart;
  }
  return ScanForHeader(bytes, dataStart);
}

// The compressed size from the zip64 extra field when the 32-bit one is saturated.
std::optional<uint64_t> Zip64CompressedSize(const std::vector<uint8_t>& extra,
                                            uint32_t uncompressed32) {
  const size_t skip = uncompressed32 == kSaturated ? 8 : 0;
  for (size_t at = 0; at + 4 <= extra.size();) {
    const size_t length = Le16(&extra[at + 2]);
    if (at + 4 + length > extra.size()) break;
    if (Le16(&extra[at]) == 0x0001 && skip + 8 <= length) return Le64(&extra[at + 4 + skip]);
    at += 4 + length;
  }
  return std::nullopt;
}

// Reads the header at `at`; returns where the walk goes on, or nullopt when the
// header runs past the end.
std::optional<uint64_t> ReadMember(const ByteSource& bytes, uint64_t at,
                                   const std::optional<DirectoryIndex>& index,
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
  std::vector<uint8_t> extra(extraLength);
  if (bytes.ReadAt(at + kHeaderSize, record.Name.data(), nameLength) != nameLength ||
      bytes.ReadAt(at + kHeaderSize + nameLength, extra.data(), extraLength) != extraLength) {
    return std::nullopt;
  }
  onRecord(record);

  std::optional<uint64_t> dataLength = Le32(&header[18]);
  if (*dataLength == kSaturated) dataLength = Zip64CompressedSize(extra, Le32(&header[22]));
  if ((record.Flag & kDataDescriptorFlag) != 0 || !dataLength) {
    return NextAfterUnsized(bytes, index, dataStart);
  }
  if (*dataLength > size - dataStart) return std::nullopt;
  return dataStart + *dataLength;
}

}  // namespace

bool WalkLocalHeaders(const ByteSource& bytes,
                      const std::function<void(const LocalHeaderRecord&)>& onRecord) {
  const auto index = vorpa::zipformat::ReadDirectoryIndex(bytes);
  bool found = index.has_value();
  uint64_t at = 0;
  // A self-extractor's stub comes first: start at the first member instead.
  if (index && !index->localHeaders.empty() &&
      ReadSignature(bytes, 0) != vorpa::zipformat::kLocalHeaderSignature) {
    at = index->localHeaders.front();
  }
  while (true) {
    const auto signature = ReadSignature(bytes, at);
    if (!signature || *signature == vorpa::zipformat::kCentralHeaderSignature ||
        *signature == vorpa::zipformat::kEndOfDirectorySignature || *signature == 0) {
      return found;
    }
    if (*signature != vorpa::zipformat::kLocalHeaderSignature) {
      at = NextAlignedStop(bytes, at + 4);
      continue;
    }
    found = true;
    const auto next = ReadMember(bytes, at, index, onRecord);
    if (!next) return found;
    at = *next;
  }
}

}  // namespace vorpazip
