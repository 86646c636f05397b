#pragma once

#include <string>
#include <vector>

namespace vorpa {

// Starts the Qt front end; returns the exit status.
int RunWindow(int argc, char** argv, const std::vector<std::string>& paths);

}  // namespace vorpa
