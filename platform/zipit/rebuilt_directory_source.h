#pragma once
// An archive without a whole central directory, as libzip can open it: its
// bytes up to where the members end, then a directory written from the
// members recovered from their local headers, and an end record that counts
// them. What is still there comes out; the archive is told as damaged
// elsewhere.

#include <zip.h>

#include <memory>

#include "platform/zipit/byte_source.h"
#include "platform/zipit/zip_directory.h"

namespace vorpa::zipit {

// recovered: RecoverFromLocalHeaders of bytes. nullptr when a member would
// need zip64 fields (such an archive stays unreadable).
zip_source_t* RebuiltDirectorySource(std::shared_ptr<const zipformat::ByteSource> bytes,
                                     const zipformat::CentralDirectory& recovered);

}  // namespace vorpa::zipit
