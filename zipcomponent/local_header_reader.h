#pragma once
// Lists an archive's members by walking its local file headers from the front.
//
// The walk always moves forward and ends: a header, name or extra field that
// runs past the end of the file ends it with what was read so far, and every
// step moves at least four bytes on. A member written with a data descriptor
// (sizes 0 in its local header) is stepped over with the help of the central
// directory, or, where there is none, by looking byte by byte for the next
// header, so no later member is lost.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/zipit/byte_source.h"

namespace vorpazip {

// One local header, its fields as stored.
struct LocalHeaderRecord {
  int16_t Version = 0;
  int16_t Flag = 0;
  int16_t CompressionMethod = 0;
  uint16_t DosTime = 0;
  uint16_t DosDate = 0;
  int32_t CRC32 = 0;
  int32_t CompressedSize = 0;
  int32_t UncompressedSize = 0;
  int16_t FileNameLength = 0;
  int16_t ExtraFieldLength = 0;
  std::string Name;
};

// Calls onRecord for each header in file order. Returns whether the bytes are
// a zip archive at all (a local header or an end record was found; an empty
// archive is one). Throws std::system_error when a read fails; the records
// passed before stay the caller's.
bool WalkLocalHeaders(const vorpa::zipformat::ByteSource& bytes,
                      const std::function<void(const LocalHeaderRecord&)>& onRecord);

}  // namespace vorpazip
