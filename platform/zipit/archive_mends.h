#pragma once
// libzip refuses a whole archive for a flaw in one member's header that no
// member's data depends on, where unzip reads on. The engine reads such an
// archive through a view that mends those header bytes; the file itself is
// never changed.

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/zipit/byte_source.h"
#include "platform/zipit/overlay_source.h"
#include "platform/zipit/zip_directory.h"

namespace vorpa::zipit {

struct ArchiveMends {
  std::vector<BytePatch> patches;
  // Zero bytes shown before the file position gapAt (the end record).
  uint64_t gapAt = 0;
  uint64_t gapSize = 0;
  bool empty() const { return patches.empty() && gapSize == 0; }
};

// What libzip would refuse, found in the central and local headers:
// - the UTF-8 flag on a name or comment that libzip takes for no UTF-8 (a name
//   from a tool that sets the flag whatever the code page, or one holding
//   control bytes such as a zip64 signature's): the flag is cleared;
// - an extra field that runs past the end of its area (a damaged timestamp):
//   the rest of the area becomes a field nobody reads, as unzip skips it;
// - a last name that ends with the bytes of a zip64 locator, which then seems
//   to stand right before the end record: the end record is moved away from it.
// Work is bounded by the directory's size and the number of members.
ArchiveMends FindMends(const zipformat::ByteSource& bytes,
                       const zipformat::CentralDirectory& directory);

// A read-only libzip source over the archive's bytes from start, with the
// mends applied. nullptr, with error set, when the bytes hold less than start.
zip_source_t* MendedSource(std::shared_ptr<const zipformat::ByteSource> bytes, uint64_t start,
                           const ArchiveMends& mends, zip_error_t* error);

}  // namespace vorpa::zipit
