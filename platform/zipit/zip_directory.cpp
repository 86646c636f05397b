#include "platform/zipit/zip_directory.h"

#include <algorithm>
#include <array>

namespace vorpa::zipformat {
namespace {

constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kCentralHeaderSize = 46;
constexpr uint64_t kMaxCommentLength = 0xFFFF;

struct EndRecord {
  uint64_t position = 0;  // where the record that gives the directory starts
  uint64_t directorySize = 0;
  uint64_t directoryOffset = 0;
};

std::optional<uint64_t> FindEndRecord(const ByteSource& bytes) {
  const uint64_t size = bytes.Size();
  if (size < kEndRecordSize) return std::nullopt;
  const uint64_t tailLength = std::min<uint64_t>(size, kEndRecordSize + kMaxCommentLength);
  std::vector<uint8_t> tail(tailLength);
  const uint64_t tailStart = size - tailLength;
  if (bytes.ReadAt(tailStart, tail.data(), tail.size()) != tail.size()) return std::nullopt;
  for (size_t i = tail.size() - kEndRecordSize + 1; i-- > 0;) {
    if (Le32(&tail[i]) != kEndOfDirectorySignature) continue;
    const uint64_t commentLength = Le16(&tail[i + 20]);
    if (i + kEndRecordSize + commentLength <= tail.size()) return tailStart + i;
  }
  return std::nullopt;
}

// The zip64 end record sits right before its locator. The locator's offset
// counts from the archive's own start, so it finds the record only when
// nothing stands in front of the archive; behind a stub the record is found
// by its fixed size instead.
std::optional<EndRecord> ReadZip64End(const ByteSource& bytes, uint64_t endPosition) {
  if (endPosition < kZip64LocatorSize + kZip64EndSize) return std::nullopt;
  std::array<uint8_t, kZip64LocatorSize> locator{};
  const uint64_t locatorPosition = endPosition - kZip64LocatorSize;
  if (bytes.ReadAt(locatorPosition, locator.data(), locator.size()) != locator.size() ||
      Le32(locator.data()) != kZip64LocatorSignature) {
    return std::nullopt;
  }
  std::array<uint8_t, kZip64EndSize> record{};
  const auto recordAt = [&](uint64_t position) {
    return position <= locatorPosition - kZip64EndSize &&
           bytes.ReadAt(position, record.data(), record.size()) == record.size() &&
           Le32(record.data()) == kZip64EndSignature &&
           Le64(&record[4]) == locatorPosition - position - 12;
  };
  uint64_t position = Le64(&locator[8]);
  if (!recordAt(position)) {
    position = locatorPosition - kZip64EndSize;
    if (!recordAt(position)) return std::nullopt;
  }
  return EndRecord{position, Le64(&record[40]), Le64(&record[48])};
}

// The member's local-header offset, from the zip64 extra field when the
// 32-bit field is saturated.
std::optional<uint64_t> LocalOffset(const uint8_t* header, const std::vector<uint8_t>& extra) {
  const uint32_t offset32 = Le32(header + 42);
  if (offset32 != 0xFFFFFFFF) return offset32;
  size_t skip = 0;
  if (Le32(header + 24) == 0xFFFFFFFF) skip += 8;
  if (Le32(header + 20) == 0xFFFFFFFF) skip += 8;
  for (size_t at = 0; at + 4 <= extra.size();) {
    const uint16_t id = Le16(&extra[at]);
    const size_t length = Le16(&extra[at + 2]);
    if (at + 4 + length > extra.size()) break;
    if (id == 0x0001 && skip + 8 <= length) return Le64(&extra[at + 4 + skip]);
    at += 4 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DirectoryIndex> ReadDirectoryIndex(const ByteSource& bytes) {
  const auto endPosition = FindEndRecord(bytes);
  if (!endPosition) return std::nullopt;
  std::array<uint8_t, kEndRecordSize> end{};
  if (bytes.ReadAt(*endPosition, end.data(), end.size()) != end.size()) return std::nullopt;
  EndRecord record{*endPosition, Le32(&end[12]), Le32(&end[16])};
  // Writers that cannot know sizes in advance add the zip64 records even when
  // the 32-bit fields hold the values; the directory then ends at the zip64
  // record, not at the end record.
  if (const auto zip64 = ReadZip64End(bytes, *endPosition)) {
    record = *zip64;
  } else if (record.directorySize == 0xFFFFFFFF || record.directoryOffset == 0xFFFFFFFF ||
             Le16(&end[10]) == 0xFFFF) {
    return std::nullopt;
  }
  if (record.directorySize > record.position) return std::nullopt;
  const uint64_t directoryStart = record.position - record.directorySize;
  if (record.directoryOffset > directoryStart) return std::nullopt;

  DirectoryIndex index;
  index.directoryStart = directoryStart;
  index.archiveStart = directoryStart - record.directoryOffset;
  std::array<uint8_t, kCentralHeaderSize> header{};
  std::vector<uint8_t> extra;
  for (uint64_t at = directoryStart; at + kCentralHeaderSize <= record.position;) {
    if (bytes.ReadAt(at, header.data(), header.size()) != header.size() ||
        Le32(header.data()) != kCentralHeaderSignature) {
      break;
    }
    const uint64_t nameLength = Le16(&header[28]);
    const uint64_t extraLength = Le16(&header[30]);
    const uint64_t commentLength = Le16(&header[32]);
    extra.resize(extraLength);
    if (bytes.ReadAt(at + kCentralHeaderSize + nameLength, extra.data(), extra.size()) !=
        extra.size()) {
      break;
    }
    const auto offset = LocalOffset(header.data(), extra);
    if (offset && *offset < directoryStart - index.archiveStart) {
      index.localHeaders.push_back(index.archiveStart + *offset);
    }
    at += kCentralHeaderSize + nameLength + extraLength + commentLength;
  }
  std::sort(index.localHeaders.begin(), index.localHeaders.end());
  index.localHeaders.erase(std::unique(index.localHeaders.begin(), index.localHeaders.end()),
                           index.localHeaders.end());
  return index;
}

}  // namespace vorpa::zipformat
