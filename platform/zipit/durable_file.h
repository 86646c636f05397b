#pragma once
// Small helpers that make a finished file survive a crash or power loss.

#include <span>
#include <string>

namespace vorpa::zipit {

// fsync of a file or folder by path; false when it cannot be done.
bool SyncPath(const std::string& path);
std::string ParentFolder(const std::string& path);
// Replaces path with bytes via a temporary name in the same folder.
bool WriteFileAtomically(const std::string& path, std::span<const unsigned char> bytes);
// The mode a new file gets from the process's umask (0666 masked).
unsigned DefaultFileMode();

}  // namespace vorpa::zipit
