#pragma once
// The folders an extraction writes into, reached by descriptor: the chosen
// folder is opened once, and each folder below it is made and opened from its
// parent's descriptor without following a link. A path is never resolved
// again as text, so neither a link already in the tree nor one swapped in
// while members are written can carry a write outside the chosen folder.

#include <cstddef>
#include <span>
#include <string>

#include "platform/files/file_descriptor.h"

namespace vorpa {

// The folder the user chose; a link there is followed, since the user chose
// it. Invalid, with errno set, when it cannot be opened.
FileDescriptor OpenChosenFolder(const std::string& path);

enum class MakeMissing { kYes, kNo };

struct FolderChainFailure {
  int error = 0;     // the errno value: ENOTDIR for a link or a file
  size_t depth = 0;  // the number of parts passed before the one that failed
};

// The folder down parts (bare names) from folder, each made when missing if
// make says so. Invalid, with failure filled in, when a part is a link or
// anything but a folder, or cannot be made or opened.
FileDescriptor OpenFolderBelow(int folder, std::span<const std::string> parts, MakeMissing make,
                               FolderChainFailure& failure);

}  // namespace vorpa
