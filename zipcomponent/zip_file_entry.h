#pragma once
// One archive member as the component lists it. Only the component creates
// entries; a directory member is listed as a blank entry (every number 0, both
// texts empty).

#include <cstdint>
#include <string>

#include "zipcomponent/vorpazip_api.h"

namespace vorpazip {

class ZipUnzip;

class VORPAZIP_API ZipFileEntry {
 public:
  int16_t Version = 0;
  int16_t Flag = 0;
  int16_t CompressionMethod = 0;
  std::string FileDateTime;
  int32_t CRC32 = 0;
  int32_t CompressedSize = 0;
  int32_t UncompressedSize = 0;
  int16_t FileNameLength = 0;
  int16_t ExtraFieldLength = 0;
  std::string Filename;

 private:
  friend class ZipUnzip;
  ZipFileEntry() = default;
};

}  // namespace vorpazip
