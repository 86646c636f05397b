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

#include "platform/zipit/zip_directory.h"

namespace vorpa::sfx {

struct SfxArchive {
  zipformat::CentralDirectory directory;
  // The names the members are written under, index for index.
  std::vector<std::string> names;
};

// nullopt when the file holds no zip archive at its end. A directory cut
// short lists the members it holds (directory.Complete() is then false).
std::optional<SfxArchive> ReadSfxArchive(const zipformat::ByteSource& bytes);

// Why a member's bytes cannot be had; empty text when they can.
std::string MemberRefusal(const zipformat::CentralEntry& member);

// Hands the member's bytes to sink in order. Empty text when all of them came
// and matched the stored size and CRC-32; otherwise the reason (the sink has
// then seen bytes that must be thrown away). A sink returning false stops the
// copy ("cannot be written").
using ByteSink = std::function<bool(const uint8_t* data, size_t size)>;
std::string CopyMemberBytes(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                            const zipformat::CentralEntry& member, const ByteSink& sink);

}  // namespace vorpa::sfx
