#pragma once
// Turning paths into member names and member names into safe relative paths.

#include <optional>
#include <string>
#include <vector>

namespace vorpa::zipit {

// The name a file gets inside the archive: its bare name, or with the folders
// kept, its path made relative ("/", "." and ".." parts dropped).
std::string MemberNameFor(const std::string& filePath, bool storePathInfo);

// The member names for files packed together without their folders, one per
// path, no two equal even when letter case is ignored. The first file of a
// bare name keeps it; a later one is stored under its path relative to the
// deepest folder that holds every listed file ("2023/b.jpg"), and should that
// too be taken, gets " (2)", " (3)", … before its extension. A path listed
// again gets the name it had the first time: it is the same file.
std::vector<std::string> DistinctMemberNames(const std::vector<std::string>& filePaths);

// The path parts a member is written to below the destination: only the bare
// name, or with usePathInfo the stored folders too. nullopt for a name that
// would leave the destination (absolute, a drive prefix, a ".." part) or that
// names nothing. Both / and \ separate parts. A trailing separator (a folder
// member) gives an empty last part.
std::optional<std::vector<std::string>> SafeRelativeParts(const std::string& member,
                                                          bool usePathInfo);

}  // namespace vorpa::zipit
