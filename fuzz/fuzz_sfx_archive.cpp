// The self-extractor's reader over arbitrary bytes: listing must end, and
// every member's bytes must stop at its stored size whatever the stream says.
#include <cstddef>
#include <cstdint>

#include "platform/sfx/sfx_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorpa::zipformat::MemoryBytes bytes({data, size});
  const auto archive = vorpa::sfx::ReadSfxArchive(bytes);
  if (!archive) return 0;
  for (const auto& member : archive->directory.entries) {
    if (!vorpa::sfx::MemberRefusal(member).empty()) continue;
    uint64_t delivered = 0;
    const std::string failure =
        vorpa::sfx::CopyMemberBytes(bytes, *archive, member, [&](const uint8_t*, size_t n) {
          delivered += n;
          return true;
        });
    if (failure.empty() && delivered != member.size) __builtin_trap();
  }
  return 0;
}
