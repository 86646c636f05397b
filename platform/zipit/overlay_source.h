#pragma once
// A read-only view of a file for libzip to open as an archive: the file's
// bytes over a range, some of them shown replaced, and runs of other bytes
// shown between them. The file itself is never changed.

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/zipit/byte_source.h"

namespace vorpa::zipit {

// Bytes placed at a file position.
struct BytePatch {
  uint64_t at = 0;
  std::vector<uint8_t> bytes;
};

struct Overlay {
  // File positions of the first byte shown and of the one after the last;
  // without an end, the view runs to the end of the file as it is opened.
  uint64_t start = 0;
  std::optional<uint64_t> end;
  // Shown in place of the stored bytes; where two overlap, the one starting
  // later shows (the one listed later, where both start at one position).
  std::vector<BytePatch> patches;
  // Shown before the stored byte at `at`, in their order where two share a
  // position; one outside the range shows at its nearer edge.
  std::vector<BytePatch> inserts;
};

// A seekable read-only libzip source showing the overlay. nullptr, with error
// set, when the file cannot be opened, is no regular file, or holds less than
// the start.
zip_source_t* OverlaySource(const std::string& path, Overlay overlay, zip_error_t* error);
// As above, over bytes from another source (a piece set); nullptr, with error
// set, when the bytes hold less than the start.
zip_source_t* OverlaySource(std::shared_ptr<const zipformat::ByteSource> bytes, Overlay overlay,
                            zip_error_t* error);

}  // namespace vorpa::zipit
