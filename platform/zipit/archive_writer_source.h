#pragma once
// A new archive written through the caller's write function (SetArchiveWriter)
// instead of into a file: nothing is read from or made under its name.

#include <zip.h>

#include "platform/zipit/zipit.h"

namespace vorpa::zipit {

struct ArchiveWriter {
  ZipitWriteAtFn write = nullptr;
  void* context = nullptr;
};

// A libzip source that starts an archive anew and hands its bytes to writer,
// gathered into large writes (a small member's header is rewritten in
// memory). nullptr, with error set, when libzip cannot make it.
zip_source_t* ArchiveWriterSource(const ArchiveWriter& writer, zip_error_t* error);

}  // namespace vorpa::zipit
