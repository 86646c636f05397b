#pragma once
// Finds an archive's central directory from its end record, so that readers can
// locate members whose local headers do not give their sizes, and so that an
// archive with a program in front of it (a self-extractor whose offsets were
// never adjusted) opens from its real start.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/zipit/byte_source.h"

namespace vorpa::zipformat {

struct DirectoryIndex {
  // File position that the archive's own offsets count from: 0 for a plain
  // archive, the length of the stub for an unadjusted self-extractor.
  uint64_t archiveStart = 0;
  // File position of the first central header.
  uint64_t directoryStart = 0;
  // File positions of the members' local headers, ascending, each below
  // directoryStart.
  std::vector<uint64_t> localHeaders;
};

// nullopt when no consistent end record is found (not an archive, truncated,
// or streamed without a directory). Work is bounded by the file's size; hostile
// fields end the search instead of being trusted.
std::optional<DirectoryIndex> ReadDirectoryIndex(const ByteSource& bytes);

}  // namespace vorpa::zipformat
