#pragma once
// The program as the user's handler of first pieces (*.0, *.000).

#include <string>

namespace vorpa {

// Writes, for the user, the MIME package of first pieces, the icon, the entry
// that opens them with programPath, and the default in mimeapps.list (every
// other line of that file kept); then updates the MIME and desktop databases
// when their tools are present. A file is rewritten only when its bytes
// differ, so a second start changes nothing. Failures are silent: a start
// with an unwritable data folder goes on as usual.
void RegisterAssociation(const std::string& programPath);

// mimeapps.list text with entry as the default application for mimeType;
// every other line is kept as it was.
std::string WithDefaultApplication(const std::string& text, const std::string& mimeType,
                                   const std::string& entry);

}  // namespace vorpa
