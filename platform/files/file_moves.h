#pragma once
// Renaming a finished file into place.

#include <string>

namespace vorpa {

// Renames from (relative to the open folder fromFolder) to to (relative to
// toFolder) unless something already stands at to. Returns 0, or the errno
// value: EEXIST when the name is taken (nothing is replaced).
int MoveWithoutReplacing(int fromFolder, const std::string& from, int toFolder,
                         const std::string& to);
// As above, for paths.
int MoveWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace vorpa
