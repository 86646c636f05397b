#pragma once
// Hands libzip a member's data as AddFile prepared it. Compressed data comes
// with a stat that declares the deflate method, both sizes and the CRC-32, so
// libzip copies it as it is instead of compressing it again. Stored data is
// summed here as it is read, and its member must be left at libzip's default
// method (ZIP_CM_DEFAULT): the source tells libzip what the data is.

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/zipit/block_deflater.h"

namespace vorpa::zipit {

class MemberSpool;

// Called while the archive is written, for a member that is copied from its
// own file, with the bytes copied so far: after each block of a megabyte that
// libzip has taken, and at the member's end.
using CopyProgressFn = std::function<void(uint64_t done, uint64_t total)>;

// member.inSpool: the bytes come from the spool; otherwise from file, which
// is opened when libzip reads it. nullptr when libzip cannot make the source.
zip_source_t* MemberSource(zip_t* zip, const PackedMember& member, MemberSpool& spool,
                           const std::string& file, time_t modified,
                           const CopyProgressFn& progress);

}  // namespace vorpa::zipit
