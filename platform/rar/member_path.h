#pragma once
// Where an archive member may land. Member names are outside input: they are
// reduced to a relative path below the chosen folder, and the folders on the
// way are created without ever following a symbolic link, so nothing can be
// written outside that folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorpa {

// The stored name (as the library reports it on Linux: "/" between folders)
// as a relative path; "." and empty components are dropped. nullopt when the
// name is absolute, holds a ".." component, or leaves nothing. Anything else
// is an ordinary file name here, "c:notes.txt" and "a\b" included.
std::optional<std::string> SafeMemberPath(std::string_view stored);

// The folder part of a SafeMemberPath result ("" for a bare name).
std::string MemberFolder(const std::string& relative);

// Creates the folders of relative (a SafeMemberPath result) below root, one
// component at a time. false, with the reason, when a component exists as
// anything but a real folder (a symbolic link included) or cannot be made.
bool MakeFoldersBelow(const std::string& root, const std::string& relative, std::string& reason);

// Gives an extracted file or folder the permission bits (never setuid, setgid
// or sticky) and modification time the archive recorded; 0 leaves either as
// it is. A symbolic link at path is left alone.
void ApplyStoredAttributes(const std::string& path, uint32_t mode, int64_t modifiedNs);

}  // namespace vorpa
