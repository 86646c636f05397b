#pragma once
// Where an archive member may land. Member names are outside input: they are
// reduced to a relative path below the chosen folder, and the folders on the
// way are created without ever following a symbolic link, so nothing can be
// written outside that folder.

#include <optional>
#include <string>
#include <string_view>

namespace vorpa {

// The stored name as a relative path with "/" between its components ("\" is
// taken as a separator too; "." and empty components are dropped). nullopt
// when the name is absolute (a leading separator or a drive prefix such as
// "c:"), holds a ".." component, or leaves nothing.
std::optional<std::string> SafeMemberPath(std::string_view stored);

// The folder part of a SafeMemberPath result ("" for a bare name).
std::string MemberFolder(const std::string& relative);

// Creates the folders of relative (a SafeMemberPath result) below root, one
// component at a time. false, with the reason, when a component exists as
// anything but a real folder (a symbolic link included) or cannot be made.
bool MakeFoldersBelow(const std::string& root, const std::string& relative, std::string& reason);

// Drops setuid, setgid and sticky bits that an archive may have recorded.
void ClearSpecialModeBits(const std::string& path);

}  // namespace vorpa
