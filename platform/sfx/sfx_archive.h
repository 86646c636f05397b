#pragma once
// The zip archive appended to the self-extractor stub: its members from the
// central directory, and each member's bytes checked against the stored size
// and CRC-32. Every field comes from outside and is checked before use: work
// is bounded by the file's size, and a member's bytes never reach past the
// directory.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/zipit/byte_source.h"

namespace vorpa::sfx {

struct SfxMember {
  std::string name;  // as stored
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint64_t localHeader = 0;  // file position
  bool fromUnix = false;
  uint32_t unixMode = 0;  // st_mode bits, when fromUnix
};

struct SfxArchive {
  uint64_t directoryStart = 0;  // file position; no member's bytes reach past it
  std::vector<SfxMember> members;
};

// nullopt when the file holds no zip archive at its end.
std::optional<SfxArchive> ReadSfxArchive(const zipformat::ByteSource& bytes);

// Why a member's bytes cannot be had; empty text when they can.
std::string MemberRefusal(const SfxMember& member);

// Hands the member's bytes to sink in order. Empty text when all of them came
// and matched the stored size and CRC-32; otherwise the reason (the sink has
// then seen bytes that must be thrown away). A sink returning false stops the
// copy ("cannot be written").
using ByteSink = std::function<bool(const uint8_t* data, size_t size)>;
std::string CopyMemberBytes(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                            const SfxMember& member, const ByteSink& sink);

}  // namespace vorpa::sfx
