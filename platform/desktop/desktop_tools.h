#pragma once
// The desktop's own tools (database updates, file metadata), run when present.

#include <string>
#include <vector>

namespace vorpa {

// Runs a program found on PATH with its output discarded and waits for it.
// False when it is missing or fails; nothing is reported.
bool RunQuietly(const std::vector<std::string>& command);

}  // namespace vorpa
