#pragma once
// An archive whose central directory holds fewer members than its end record
// counts, as libzip can open it: the archive up to the last whole central
// header, then an end record that counts what is there. The members the
// directory still holds come out; the archive is told as damaged elsewhere.

#include <zip.h>

#include <string>

#include "platform/zipit/zip_directory.h"

namespace vorpa::zipit {

// nullptr when the file cannot be opened, or the directory is too large for
// an end record without zip64 (such an archive stays unreadable).
zip_source_t* CutDirectorySource(const std::string& path,
                                 const zipformat::CentralDirectory& directory);

}  // namespace vorpa::zipit
