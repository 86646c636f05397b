#pragma once
// Where each member of a flat extraction lands, so that two members never
// become one file.

#include <string>
#include <vector>

namespace vorpazip {

enum class Landing {
  kBareName,     // directly in the destination, under its bare name
  kWithFolders,  // its bare name is another member's: it keeps its folders
  kTaken,        // its whole name is another member's too: it is not extracted
};

// One landing per name, in the same order. Members stored without folders
// claim their bare names first, then the others claim theirs in list order;
// bare names are compared without letter case, so that members whose names
// differ only in case keep apart on a file system that ignores case too. A name given twice is one
// member, with one landing. Folder members (empty names) land by their bare name.
std::vector<Landing> PlanFlatLanding(const std::vector<std::string>& names);

}  // namespace vorpazip
