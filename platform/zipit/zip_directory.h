#pragma once
// The one reader of an archive's central directory: its end record (zip64 or
// not), every central header with its zip64 sizes and Info-ZIP's Unicode Path,
// and where the archive really starts when a program stands in front of it (a
// self-extractor whose offsets were never adjusted). The engine, the component
// and the self-extractor all list members through it. Qt-free and small: the
// statically linked self-extractor compiles it in.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/zipit/byte_source.h"

namespace vorpa::zipformat {

struct CentralEntry {
  uint8_t hostSystem = 0;  // high byte of "version made by"
  uint16_t versionNeeded = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dosTime = 0;
  uint16_t dosDate = 0;
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint64_t localHeader = 0;  // file position, archiveStart added
  uint32_t externalAttributes = 0;
  uint16_t extraLength = 0;
  std::string name;  // the stored bytes
  // Info-ZIP's Unicode Path (extra field 0x7075), present only when the CRC-32
  // it carries matches the stored name: a name renamed by a tool that kept the
  // old field is not overridden by it.
  std::optional<std::string> unicodeName;
};

struct CentralDirectory {
  // File position that the archive's own offsets count from: 0 for a plain
  // archive, the length of the stub for an unadjusted self-extractor.
  uint64_t archiveStart = 0;
  // File position of the first central header; no member's bytes reach past it.
  uint64_t directoryStart = 0;

  // The member count the end record gives.
  uint64_t declaredCount = 0;
  // The central headers found, in directory order; fewer than declaredCount
  // when the directory is cut short or a header is malformed.
  std::vector<CentralEntry> entries;
  bool Complete() const;
};

// nullopt when no consistent end record is found (not an archive, truncated,
// or streamed without a directory). Work is bounded by the file's size; hostile
// fields end the reading instead of being trusted.
std::optional<CentralDirectory> ReadCentralDirectory(const ByteSource& bytes);

// Replaces each saturated 32-bit value among fields with its 64-bit value from
// the zip64 block of extra, which holds those values, and only those, in the
// order of fields (the member's size, its compressed size, its local header's
// offset). False when one is missing.
bool ApplyZip64(const std::string& extra, std::initializer_list<uint64_t*> fields);

// The fields that local and central headers share, in the same order, from
// "version needed" to the 32-bit size: fields points at "version needed".
void ReadSharedHeaderFields(const uint8_t* fields, CentralEntry& entry);

// Which file systems' names use "\" between folders: MS-DOS, OS/2 and Windows.
bool FromDosHost(const CentralEntry& entry);

// The first of the header signatures (local, central, end record) at or after
// from, found byte by byte a chunk at a time; Size() when there is none.
uint64_t FindHeaderSignature(const ByteSource& bytes, uint64_t from);

}  // namespace vorpa::zipformat
