#include "platform/zipit/zip_directory.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace vorpa::zipformat {
namespace {

constexpr uint64_t kMaxCommentLength = 0xFFFF;
constexpr uint32_t kSaturated = 0xFFFFFFFF;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint16_t kUnicodePathExtra = 0x7075;

struct EndRecord {
  uint64_t position = 0;  // where the record that gives the directory starts
  uint64_t directorySize = 0;
  uint64_t directoryOffset = 0;
  uint64_t count = 0;
  bool zip64 = false;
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
  return EndRecord{position, Le64(&record[40]), Le64(&record[48]), Le64(&record[32]), true};
}

// The extra field's blocks as (id, data, length); a block that runs past the
// field ends the walk, as it ends every reader's.
template <typename OnBlock>
void ForEachExtraBlock(const std::string& extra, const OnBlock& onBlock) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(extra.data());
  for (size_t at = 0; at + 4 <= extra.size();) {
    const size_t length = Le16(bytes + at + 2);
    if (at + 4 + length > extra.size()) return;
    onBlock(Le16(bytes + at), bytes + at + 4, length);
    at += 4 + length;
  }
}

std::optional<std::string> UnicodeName(const std::string& extra, const std::string& name) {
  std::optional<std::string> unicode;
  ForEachExtraBlock(extra, [&](uint16_t id, const uint8_t* data, size_t length) {
    if (id != kUnicodePathExtra || length < 5 || data[0] != 1) return;
    const uLong nameCrc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(name.data()),
                                static_cast<uInt>(name.size()));
    if (Le32(data + 1) == nameCrc)
      unicode.emplace(reinterpret_cast<const char*>(data + 5), length - 5);
  });
  return unicode;
}

bool ReadText(const ByteSource& bytes, uint64_t at, size_t length, std::string& text) {
  text.resize(length);
  return bytes.ReadAt(at, text.data(), length) == length;
}

// One central header at `at`; nullopt when it is not one or runs past `end`.
std::optional<CentralEntry> ReadCentralHeader(const ByteSource& bytes, uint64_t at, uint64_t end,
                                              uint64_t& next) {
  std::array<uint8_t, kCentralHeaderSize> h{};
  if (at + kCentralHeaderSize > end || bytes.ReadAt(at, h.data(), h.size()) != h.size() ||
      Le32(h.data()) != kCentralHeaderSignature) {
    return std::nullopt;
  }
  const size_t nameLength = Le16(&h[28]);
  const size_t extraLength = Le16(&h[30]);
  next = at + kCentralHeaderSize + nameLength + extraLength + Le16(&h[32]);
  if (next > end) return std::nullopt;
  CentralEntry entry;
  entry.hostSystem = h[5];
  ReadSharedHeaderFields(&h[6], entry);
  entry.externalAttributes = Le32(&h[38]);
  entry.localHeader = Le32(&h[42]);
  entry.extraLength = static_cast<uint16_t>(extraLength);
  std::string extra;
  if (!ReadText(bytes, at + kCentralHeaderSize, nameLength, entry.name) ||
      !ReadText(bytes, at + kCentralHeaderSize + nameLength, extraLength, extra) ||
      !ApplyZip64(extra, {&entry.size, &entry.compressedSize, &entry.localHeader})) {
    return std::nullopt;
  }
  entry.unicodeName = UnicodeName(extra, entry.name);
  return entry;
}

bool IsHeaderSignature(const uint8_t* p) {
  if (p[0] != 'P' || p[1] != 'K') return false;
  const uint32_t value = Le32(p);
  return value == kLocalHeaderSignature || value == kCentralHeaderSignature ||
         value == kEndOfDirectorySignature;
}

}  // namespace

bool CentralDirectory::Complete() const {
  return entries.size() == declaredCount;
}

std::optional<CentralDirectory> ReadCentralDirectory(const ByteSource& bytes) {
  const auto endPosition = FindEndRecord(bytes);
  if (!endPosition) return std::nullopt;
  std::array<uint8_t, kEndRecordSize> end{};
  if (bytes.ReadAt(*endPosition, end.data(), end.size()) != end.size()) return std::nullopt;
  EndRecord record{*endPosition, Le32(&end[12]), Le32(&end[16]), Le16(&end[10]), false};
  // Writers that cannot know sizes in advance add the zip64 records even when
  // the 32-bit fields hold the values; the directory then ends at the zip64
  // record, not at the end record.
  if (const auto zip64 = ReadZip64End(bytes, *endPosition)) {
    record = *zip64;
  } else if (record.directorySize == kSaturated || record.directoryOffset == kSaturated ||
             record.count == 0xFFFF) {
    return std::nullopt;
  }
  if (record.directorySize > record.position) return std::nullopt;
  const uint64_t directoryStart = record.position - record.directorySize;
  if (record.directoryOffset > directoryStart) return std::nullopt;

  CentralDirectory directory;
  directory.directoryStart = directoryStart;
  directory.archiveStart = directoryStart - record.directoryOffset;
  directory.declaredCount = record.count;
  uint64_t at = directoryStart;
  for (uint64_t next = 0;; at = next) {
    auto entry = ReadCentralHeader(bytes, at, record.position, next);
    if (!entry) break;
    entry->localHeader += directory.archiveStart;
    if (entry->localHeader < directory.archiveStart) break;  // wrapped
    directory.entries.push_back(std::move(*entry));
  }
  // Writers without zip64 count more than 65,535 members modulo 65,536; a
  // directory read to its very end holds them all.
  if (!record.zip64 && at == record.position &&
      directory.entries.size() % 0x10000 == directory.declaredCount) {
    directory.declaredCount = directory.entries.size();
  }
  return directory;
}

bool ApplyZip64(const std::string& extra, std::initializer_list<uint64_t*> fields) {
  bool found = false;
  bool whole = true;
  ForEachExtraBlock(extra, [&](uint16_t id, const uint8_t* data, size_t length) {
    if (id != kZip64Extra || found) return;
    found = true;
    size_t at = 0;
    for (uint64_t* field : fields) {
      if (*field != kSaturated) continue;
      if (at + 8 > length) {
        whole = false;
        return;
      }
      *field = Le64(data + at);
      at += 8;
    }
  });
  if (found) return whole;
  return std::none_of(fields.begin(), fields.end(),
                      [](const uint64_t* field) { return *field == kSaturated; });
}

void ReadSharedHeaderFields(const uint8_t* fields, CentralEntry& entry) {
  entry.versionNeeded = Le16(&fields[0]);
  entry.flags = Le16(&fields[2]);
  entry.method = Le16(&fields[4]);
  entry.dosTime = Le16(&fields[6]);
  entry.dosDate = Le16(&fields[8]);
  entry.crc = Le32(&fields[10]);
  entry.compressedSize = Le32(&fields[14]);
  entry.size = Le32(&fields[18]);
}

bool FromDosHost(const CentralEntry& entry) {
  // NTFS is 10 in the format's own list and 11 in what Info-ZIP writes.
  constexpr uint8_t kDos = 0, kOs2 = 6, kNtfs = 10, kInfoZipNtfs = 11, kVfat = 14;
  return entry.hostSystem == kDos || entry.hostSystem == kOs2 || entry.hostSystem == kNtfs ||
         entry.hostSystem == kInfoZipNtfs || entry.hostSystem == kVfat;
}

uint64_t FindHeaderSignature(const ByteSource& bytes, uint64_t from) {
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

}  // namespace vorpa::zipformat
