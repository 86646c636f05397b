#include "platform/sfx/sfx_archive.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/zipit/member_names.h"

namespace vorpa::sfx {
namespace {

using zipformat::kLocalHeaderSize;

constexpr uint8_t kUnixSystem = 3;
constexpr uint16_t kEncrypted = 1;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr size_t kChunk = 1 << 16;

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
  auto directory = zipformat::ReadCentralDirectory(bytes);
  if (!directory) return std::nullopt;
  SfxArchive archive{std::move(*directory), {}};
  // The stub extracts what our own pack made: names from Linux, or code page
  // 437; the converters for Asian code pages are not linked in.
  archive.names = zipit::MemberNamesOnDisk(archive.directory.entries, nullptr);
  return archive;
}

std::string MemberRefusal(const zipformat::CentralEntry& member) {
  const uint32_t type = (member.externalAttributes >> 16) & S_IFMT;
  if (member.hostSystem == kUnixSystem && type != 0 && type != S_IFREG && type != S_IFDIR) {
    return "a link or device, not extracted";
  }
  if ((member.flags & kEncrypted) != 0) return "encrypted, not extracted";
  if (member.method != kStored && member.method != kDeflated) {
    return "packed with an unknown method, not extracted";
  }
  return {};
}

std::string CopyMemberBytes(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                            const zipformat::CentralEntry& member, const ByteSink& sink) {
  std::array<uint8_t, kLocalHeaderSize> local{};
  if (bytes.ReadAt(member.localHeader, local.data(), local.size()) != local.size() ||
      Le32(local.data()) != zipformat::kLocalHeaderSignature) {
    return "damaged archive (local header)";
  }
  const uint64_t dataStart =
      member.localHeader + kLocalHeaderSize + Le16(&local[26]) + Le16(&local[28]);
  if (dataStart > archive.directory.directoryStart ||
      member.compressedSize > archive.directory.directoryStart - dataStart ||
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
