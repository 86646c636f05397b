#pragma once
// The walk of a folder tree that gathers files for a job.

#include <string>
#include <vector>

namespace vorpa {

// Every file below folder, breadth first: the folder's own files in name
// order, then its subfolders' in turn, level by level. Names starting with "."
// are left out, and so are pipes, sockets and devices. A symbolic link to a
// folder is never entered, and each folder is visited once, so links and bind
// mounts can neither loop the walk nor carry it outside the tree; a link to a
// file is listed under its own name and packs as the file it names.
std::vector<std::string> FilesBelow(const std::string& folder);

}  // namespace vorpa
