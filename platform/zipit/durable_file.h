#pragma once
// The files the zip engine writes go through the program's one scheme for
// outputs (OutputFile): whole under their final name, or not there at all.

#include <zip.h>

#include <string>

namespace vorpa::zipit {

// A libzip source for the archive at path: it reads the archive as it stands
// (none when nothing is there) and writes a changed archive as an OutputFile
// that takes the archive's place on commit. Not durable, the archive takes
// its place without waiting for the disk (for a working archive that is read
// back at once and removed). nullptr, with error set, when something other
// than a regular file is there or it cannot be read.
zip_source_t* DurableArchiveSource(const std::string& path, bool durable, zip_error_t* error);

}  // namespace vorpa::zipit
