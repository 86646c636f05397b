#pragma once
// The program as the user's handler of first pieces (*.0, *.000).

#include <string>

namespace vorpa {

// Writes, for the user, the MIME package of first pieces, the icon, the entry
// that opens them with programPath, and our default in mimeapps.list; then
// updates the MIME and desktop databases when their tools are present. A file
// is rewritten only when its bytes differ, so a second start changes nothing.
// mimeapps.list is edited where it really lives (through a symbolic link, with
// its mode kept), and left alone when it cannot be read whole. Failures are
// silent: a start with an unwritable data folder goes on as usual.
void RegisterAssociation(const std::string& programPath);

// mimeapps.list text with entry as the default application for mimeType where
// the type has no default yet; text itself, unchanged, when the user chose a
// default or removed entry for the type. Every other line is kept.
std::string WithDefaultApplication(const std::string& text, const std::string& mimeType,
                                   const std::string& entry);

}  // namespace vorpa
