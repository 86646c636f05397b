#pragma once
// Recovers the members of an archive without a whole central directory (a
// download cut short, a directory damaged) from their local headers, so that
// what is still there can be listed and extracted.
//
// The walk always moves forward and ends: a header, name or extra field that
// runs past the end of the file ends it with what was read so far, and every
// step moves at least one byte on. Bytes that are no header (a stub in front,
// junk between members) and the data of a member written with a data
// descriptor are passed by looking byte by byte for the next header; such a
// member's CRC-32 and sizes come from the descriptor found right before it.

#include <optional>

#include "platform/zipit/zip_directory.h"

namespace vorpa::zipformat {

// The members in file order, as a directory that starts where the walk ended
// (at the first central header or end record, or at the end of the file).
// Names are taken as written on Unix: their bytes are kept, "\" included.
// nullopt when the bytes hold no zip header at all.
std::optional<CentralDirectory> RecoverFromLocalHeaders(const ByteSource& bytes);

}  // namespace vorpa::zipformat
