#pragma once
// The main window's side of the zip component: extracting a chosen archive.

#include <string>

#include "core/form1.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {

// Extracts every member of the archive, without member folders, into the
// archive's own folder (CheckDest ticked) or a folder asked for with qdir,
// replacing files of the same name, then reports the count and every member
// left out with its reason; a damaged archive is told with the count of
// files recovered. True when every member of a sound archive was extracted; errors
// beneath (a missing engine) propagate as vorpazip::ComponentError. failure,
// when given, receives why an extraction that ran gave nothing (an archive
// without members); it stays empty when the user gave up or was told already.
bool PegarZip(Form1& form, const std::string& FileName, std::string* failure = nullptr);

}  // namespace vorpa
