#pragma once
// Turning paths into member names and member names into safe relative paths.

#include <optional>
#include <string>
#include <vector>

namespace vorpa::zipit {

// The name a file gets inside the archive: its bare name, or with the folders
// kept, its path made relative ("/", "." and ".." parts dropped).
std::string MemberNameFor(const std::string& filePath, bool storePathInfo);

// The path parts a member is written to below the destination: only the bare
// name, or with usePathInfo the stored folders too. nullopt for a name that
// would leave the destination (absolute, a drive prefix, a ".." part) or that
// names nothing. Both / and \ separate parts. A trailing separator (a folder
// member) gives an empty last part.
std::optional<std::vector<std::string>> SafeRelativeParts(const std::string& member,
                                                          bool usePathInfo);

}  // namespace vorpa::zipit
