#pragma once
// Turns the file items handed to Add into the paths of existing files.

#include <string>
#include <vector>

namespace vorpazip {

// Each item is a path to a file or a path whose last part holds * or ?
// wildcards (letter case ignored). A wildcard lists only regular files that are
// not hidden (no leading "."); no subfolder is searched. Matches of one item
// come in name order, each as the item's folder part (case kept) plus the
// name. An item naming an existing regular file is taken as it is, hidden or
// holding wildcard characters: the caller named that file. A pattern that
// matches nothing adds nothing; an item without wildcards that names no
// regular file goes to unmatched, when given, for the caller to tell. A path
// listed twice is taken once.
std::vector<std::string> ExpandFileList(const std::vector<std::string>& files,
                                        std::vector<std::string>* unmatched = nullptr);

}  // namespace vorpazip
