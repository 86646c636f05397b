#pragma once
// Folder and name parts of a path. Only "/" separates: on Linux "\\" is an
// ordinary character of a file name.

#include <string>

namespace vorpa {

// The text after the last "/"; all of path when it holds none.
std::string FileNameOf(const std::string& path);
// The text up to and including the last "/"; empty without one.
std::string FolderOf(const std::string& path);
// folder + name with one "/" between them unless folder already ends with one.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace vorpa
