#pragma once
// Renaming a finished file into place.

#include <string>

namespace vorpa {

// Renames from to to unless something already stands at to. Returns 0, or the
// errno value: EEXIST when the name is taken (nothing is replaced).
int MoveWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace vorpa
