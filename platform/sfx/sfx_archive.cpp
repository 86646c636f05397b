#include "platform/sfx/sfx_archive.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/zipit/zip_directory.h"

namespace vorpa::sfx {
namespace {

using zipformat::Le16;
using zipformat::Le32;
using zipformat::Le64;

constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint8_t kUnixSystem = 3;
constexpr uint16_t kEncrypted = 1;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kSaturated = 0xFFFFFFFF;
constexpr size_t kChunk = 1 << 16;

// The zip64 extra field holds, in this order, each of the three values whose
// 32-bit field is saturated.
bool ApplyZip64(const std::string& extra, SfxMember& member, uint32_t size32, uint32_t compressed32,
                uint32_t offset32) {
  for (size_t at = 0; at + 4 <= extra.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(extra.data()) + at;
    const size_t length = Le16(p + 2);
    if (at + 4 + length > extra.size()) break;
    if (Le16(p) == 0x0001) {
      size_t field = 4;
      for (auto [value32, target] :
           {std::pair{size32, &member.size}, std::pair{compressed32, &member.compressedSize},
            std::pair{offset32, &member.localHeader}}) {
        if (value32 != kSaturated) continue;
        if (field + 8 > 4 + length) return false;
        *target = Le64(p + field);
        field += 8;
      }
      return true;
    }
    at += 4 + length;
  }
  return size32 != kSaturated && compressed32 != kSaturated && offset32 != kSaturated;
}

std::string ReadString(const zipformat::ByteSource& bytes, uint64_t at, size_t length) {
  std::string text(length, '\0');
  if (bytes.ReadAt(at, text.data(), length) != length) text.clear();
  return text;
}

// A member's compressed bytes, read a chunk at a time.
struct MemberBytes {
  const zipformat::ByteSource& bytes;
  uint64_t start;
  uint64_t length;

  // The next chunk into buffer; false when the file ends too early.
  bool Next(uint64_t& done, std::vector<uint8_t>& buffer, size_t& n) const {
    n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), length - done));
    if (bytes.ReadAt(start + done, buffer.data(), n) != n) return false;
    done += n;
    return true;
  }
};

std::string CopyStored(const MemberBytes& input, const ByteSink& sink) {
  std::vector<uint8_t> buffer(kChunk);
  for (uint64_t done = 0; done < input.length;) {
    size_t n = 0;
    if (!input.Next(done, buffer, n)) return "damaged archive (ends early)";
    if (!sink(buffer.data(), n)) return "cannot be written";
  }
  return {};
}

// Every step either takes input or gives output, and output stops at the
// stored size, so a hostile stream cannot make this loop run on.
std::string Inflate(const MemberBytes& input, const ByteSink& sink) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "out of memory";
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
  std::vector<uint8_t> in(kChunk);
  std::vector<uint8_t> out(kChunk);
  uint64_t done = 0;
  for (int status = Z_OK; status != Z_STREAM_END;) {
    if (z.avail_in == 0) {
      size_t n = 0;
      if (done == input.length || !input.Next(done, in, n)) return "damaged archive (ends early)";
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(n);
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      return "damaged archive (data)";
    }
    const size_t produced = out.size() - z.avail_out;
    if (produced > 0 && !sink(out.data(), produced)) return "cannot be written";
  }
  return {};
}

}  // namespace

std::optional<SfxArchive> ReadSfxArchive(const zipformat::ByteSource& bytes) {
  const auto index = zipformat::ReadDirectoryIndex(bytes);
  if (!index) return std::nullopt;
  SfxArchive archive;
  archive.directoryStart = index->directoryStart;
  std::array<uint8_t, kCentralHeaderSize> h{};
  uint64_t at = index->directoryStart;
  while (bytes.ReadAt(at, h.data(), h.size()) == h.size() &&
         Le32(h.data()) == zipformat::kCentralHeaderSignature) {
    SfxMember m;
    const size_t nameLength = Le16(&h[28]);
    const size_t extraLength = Le16(&h[30]);
    m.fromUnix = h[5] == kUnixSystem;
    m.unixMode = Le32(&h[38]) >> 16;
    m.flags = Le16(&h[8]);
    m.method = Le16(&h[10]);
    m.crc = Le32(&h[16]);
    m.compressedSize = Le32(&h[20]);
    m.size = Le32(&h[24]);
    m.localHeader = Le32(&h[42]);
    m.name = ReadString(bytes, at + kCentralHeaderSize, nameLength);
    const std::string extra = ReadString(bytes, at + kCentralHeaderSize + nameLength, extraLength);
    if (m.name.size() != nameLength || extra.size() != extraLength ||
        !ApplyZip64(extra, m, Le32(&h[24]), Le32(&h[20]), Le32(&h[42]))) {
      return std::nullopt;
    }
    m.localHeader += index->archiveStart;
    if (m.localHeader < index->archiveStart) return std::nullopt;  // wrapped
    archive.members.push_back(std::move(m));
    at += kCentralHeaderSize + nameLength + extraLength + Le16(&h[32]);
  }
  return archive;
}

std::string MemberRefusal(const SfxMember& member) {
  const uint32_t type = member.unixMode & S_IFMT;
  if (member.fromUnix && type != 0 && type != S_IFREG && type != S_IFDIR) {
    return "a link or device, not extracted";
  }
  if ((member.flags & kEncrypted) != 0) return "encrypted, not extracted";
  if (member.method != kStored && member.method != kDeflated) {
    return "packed with an unknown method, not extracted";
  }
  return {};
}

std::string CopyMemberBytes(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                            const SfxMember& member, const ByteSink& sink) {
  std::array<uint8_t, kLocalHeaderSize> local{};
  if (bytes.ReadAt(member.localHeader, local.data(), local.size()) != local.size() ||
      Le32(local.data()) != zipformat::kLocalHeaderSignature) {
    return "damaged archive (local header)";
  }
  const uint64_t dataStart =
      member.localHeader + kLocalHeaderSize + Le16(&local[26]) + Le16(&local[28]);
  if (dataStart > archive.directoryStart ||
      member.compressedSize > archive.directoryStart - dataStart ||
      (member.method == kStored && member.compressedSize != member.size)) {
    return "damaged archive (sizes)";
  }
  uint64_t made = 0;
  uLong crc = crc32(0, nullptr, 0);
  bool tooLong = false;
  const ByteSink checked = [&](const uint8_t* data, size_t n) {
    made += n;
    crc = crc32(crc, data, static_cast<uInt>(n));
    tooLong = made > member.size;
    return !tooLong && sink(data, n);
  };
  const MemberBytes input{bytes, dataStart, member.compressedSize};
  std::string failure =
      member.method == kStored ? CopyStored(input, checked) : Inflate(input, checked);
  if (tooLong) return "damaged archive (longer than stored)";
  if (!failure.empty()) return failure;
  if (made != member.size) return "damaged archive (shorter than stored)";
  if (crc != member.crc) return "damaged archive (CRC-32 differs)";
  return {};
}

}  // namespace vorpa::sfx
