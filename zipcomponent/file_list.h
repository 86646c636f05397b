#pragma once
// Turns the file items handed to Add into the paths of existing files.

#include <string>
#include <vector>

namespace vorpazip {

// Each item is a path to a file or a path whose last part holds * or ?
// wildcards (letter case ignored). Only regular files that are not hidden (no
// leading ".") are listed; no subfolder is searched. Matches of one item come
// in name order, each as the item's folder part (case kept) plus the name. An
// item naming an existing file is taken as it is, even when it holds wildcard
// characters. An item that matches nothing adds nothing.
std::vector<std::string> ExpandFileList(const std::vector<std::string>& files);

}  // namespace vorpazip
