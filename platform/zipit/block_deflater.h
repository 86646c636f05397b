#pragma once
// Compresses one file in blocks on every core. Each block is primed with the
// 32 KiB before it as its dictionary and ends with a sync flush, so the blocks
// joined in order form one deflate stream; their CRC-32s are joined the same
// way. Data that a sample block cannot shrink by 2 % is left to be stored.

#include <cstdint>
#include <functional>
#include <optional>

namespace vorpa::zipit {

class MemberSpool;

struct PackedMember {
  bool stored = false;   // the data is kept as it is
  bool inSpool = false;  // the member's data is in the spool; else in its file
  uint32_t crc = 0;      // of the uncompressed data, when inSpool
  uint64_t size = 0;
  uint64_t offset = 0;  // where the member's data starts in the spool
  uint64_t compressedSize = 0;
};

// Called on the calling thread after each block with the bytes done so far;
// false stops the packing, which then fails.
using ProgressFn = std::function<bool(uint64_t done, uint64_t total)>;

// Reads size bytes of the file from its start. level 1-9 deflates, 0 stores.
// nullopt when the file cannot be read whole or the spool cannot be written.
std::optional<PackedMember> PackFile(int fd, uint64_t size, int level, MemberSpool& spool,
                                     const ProgressFn& progress);

}  // namespace vorpa::zipit
