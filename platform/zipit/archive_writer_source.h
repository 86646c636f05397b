#pragma once
// A new archive written through the caller's write function (SetArchiveWriter)
// instead of into a file: nothing is read from or made under its name.

#include <zip.h>

#include <functional>

#include "platform/zipit/zipit.h"

namespace vorpa::zipit {

class GatheredWrites;

struct ArchiveWriter {
  ZipitWriteAtFn write = nullptr;
  void* context = nullptr;
};

// A libzip source that starts an archive anew and hands its bytes to writer,
// gathered into large writes (a small member's header is rewritten in
// memory). nullptr, with error set, when libzip cannot make it.
zip_source_t* ArchiveWriterSource(const ArchiveWriter& writer, zip_error_t* error);

// What a source that reads an archive and writes a new one answers to
// ZIP_SOURCE_SUPPORTS.
zip_int64_t ArchiveSourceCommands();

// ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE and ZIP_SOURCE_TELL_WRITE on a new
// archive's gathered writes. writeError gives the system's reason once a
// write failed; error takes the failure.
zip_int64_t GatheredWriteCommand(GatheredWrites& writes, zip_source_cmd_t command, void* data,
                                 zip_uint64_t length, const std::function<int()>& writeError,
                                 zip_error_t* error);

}  // namespace vorpa::zipit
