#include "platform/zipit/local_headers.h"

#include <algorithm>
#include <array>

namespace vorpa::zipformat {
namespace {

constexpr uint8_t kUnixHost = 3;

std::optional<uint32_t> ReadSignature(const ByteSource& bytes, uint64_t at) {
  std::array<uint8_t, 4> raw{};
  if (bytes.ReadAt(at, raw.data(), raw.size()) != raw.size()) return std::nullopt;
  return Le32(raw.data());
}

// The descriptor that ends right before next, with or without its signature,
// with 32-bit or zip64 sizes: the one whose compressed size reaches back to
// the member's data start.
void ReadDescriptor(const ByteSource& bytes, uint64_t dataStart, uint64_t next,
                    CentralEntry& entry) {
  std::array<uint8_t, 24> raw{};
  struct Shape {
    uint64_t length;
    bool signature;
    bool zip64;
  };
  for (const Shape shape : {Shape{16, true, false}, Shape{12, false, false}, Shape{24, true, true},
                            Shape{20, false, true}}) {
    if (next < dataStart + shape.length) continue;
    const uint64_t at = next - shape.length;
    if (bytes.ReadAt(at, raw.data(), shape.length) != shape.length) return;
    const uint8_t* p = raw.data();
    if (shape.signature && Le32(p) != kDescriptorSignature) continue;
    if (shape.signature) p += 4;
    const uint64_t compressed = shape.zip64 ? Le64(p + 4) : Le32(p + 4);
    if (compressed != at - dataStart) continue;
    entry.crc = Le32(p);
    entry.compressedSize = compressed;
    entry.size = shape.zip64 ? Le64(p + 12) : Le32(p + 8);
    return;
  }
  entry.compressedSize = next - dataStart;  // the CRC-32 check will tell
}

struct Step {
  bool listed = false;           // the header, name and extra field were whole
  std::optional<uint64_t> next;  // where the walk goes on; nullopt: it ends
};

// Reads the member at `at` into entry.
Step ReadMember(const ByteSource& bytes, uint64_t at, CentralEntry& entry) {
  const uint64_t size = bytes.Size();
  std::array<uint8_t, kLocalHeaderSize> header{};
  if (bytes.ReadAt(at, header.data(), header.size()) != header.size()) return {};
  const uint64_t nameLength = Le16(&header[26]);
  const uint64_t extraLength = Le16(&header[28]);
  const uint64_t dataStart = at + kLocalHeaderSize + nameLength + extraLength;
  if (dataStart > size) return {};
  entry.hostSystem = kUnixHost;
  ReadSharedHeaderFields(&header[4], entry);
  entry.localHeader = at;
  entry.extraLength = static_cast<uint16_t>(extraLength);
  entry.name.resize(nameLength);
  std::string extra(extraLength, '\0');
  if (bytes.ReadAt(at + kLocalHeaderSize, entry.name.data(), nameLength) != nameLength ||
      bytes.ReadAt(at + kLocalHeaderSize + nameLength, extra.data(), extraLength) != extraLength) {
    return {};
  }
  const bool sized = ApplyZip64(extra, {&entry.size, &entry.compressedSize});
  if ((entry.flags & kDataDescriptorFlag) != 0 || !sized) {
    const uint64_t next = FindHeaderSignature(bytes, dataStart);
    ReadDescriptor(bytes, dataStart, next, entry);
    return {true, next};
  }
  // Data that runs past the end still names a member that was there.
  if (entry.compressedSize > size - dataStart) return {true, std::nullopt};
  return {true, dataStart + entry.compressedSize};
}

}  // namespace

std::optional<CentralDirectory> RecoverFromLocalHeaders(const ByteSource& bytes) {
  CentralDirectory directory;
  bool found = false;
  uint64_t at = 0;
  while (true) {
    const auto signature = ReadSignature(bytes, at);
    if (!signature) break;
    if (*signature == kCentralHeaderSignature || *signature == kEndOfDirectorySignature) {
      found = true;
      break;
    }
    if (*signature != kLocalHeaderSignature) {
      at = FindHeaderSignature(bytes, at + 1);
      continue;
    }
    found = true;
    CentralEntry entry;
    const Step step = ReadMember(bytes, at, entry);
    if (step.listed) directory.entries.push_back(std::move(entry));
    if (!step.next) {
      at = bytes.Size();  // the last member reaches the end, whole or not
      break;
    }
    at = *step.next;
  }
  if (!found) return std::nullopt;
  directory.directoryStart = std::min(at, bytes.Size());
  directory.declaredCount = directory.entries.size();
  return directory;
}

}  // namespace vorpa::zipformat
