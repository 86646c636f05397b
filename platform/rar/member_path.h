#pragma once
// Where an archive member may land. Member names are outside input: they are
// reduced to a relative path below the chosen folder, and the folders on the
// way are made and entered by descriptor without ever following a symbolic
// link, so nothing can be written outside that folder.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_descriptor.h"

namespace vorpa {

// The stored name (as the library reports it on Linux: "/" between folders)
// as a relative path; "." and empty components are dropped. nullopt when the
// name is absolute, holds a ".." component, or leaves nothing. Anything else
// is an ordinary file name here, "c:notes.txt" and "a\b" included.
std::optional<std::string> SafeMemberPath(std::string_view stored);

// The components of a SafeMemberPath result.
std::vector<std::string> MemberParts(const std::string& relative);

// The folder down folders (components of a SafeMemberPath result) from root,
// the folder the user chose (rootPath), each made when missing; see
// OpenFolderBelow. Invalid, with the reason ("<path>: why"), when a component
// exists as anything but a real folder (a symbolic link included) or cannot
// be made.
FileDescriptor OpenMemberFolder(int root, const std::string& rootPath,
                                std::span<const std::string> folders, std::string& reason);

// Gives the extracted file or folder name in folder (or folder itself for
// ".") the permission bits (never setuid, setgid or sticky) and modification
// time the archive recorded; 0 leaves either as it is. A symbolic link there
// is left alone.
void ApplyStoredAttributes(int folder, const std::string& name, uint32_t mode, int64_t modifiedNs);

}  // namespace vorpa
