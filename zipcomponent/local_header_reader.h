#pragma once
// Recovers the members of an archive without a whole central directory by
// walking its local file headers from the front.
//
// The walk always moves forward and ends: a header, name or extra field that
// runs past the end of the file ends it with what was read so far, and every
// step moves at least one byte on. Bytes that are no header (a stub in front,
// junk between members) and the data of a member written with a data
// descriptor (sizes 0 in its local header) are passed by looking byte by byte
// for the next header, so no later member is lost.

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

// Calls onRecord for each header in file order, up to the first central header
// or end record. Returns whether the bytes are a zip archive at all (a local
// header, a central header or an end record was found). Throws std::system_error when a read fails;
// the records passed before stay the caller's.
bool WalkLocalHeaders(const vorpa::zipformat::ByteSource& bytes,
                      const std::function<void(const LocalHeaderRecord&)>& onRecord);

}  // namespace vorpazip
