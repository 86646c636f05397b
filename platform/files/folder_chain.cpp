#include "platform/files/folder_chain.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace vorpa {

FileDescriptor OpenChosenFolder(const std::string& path) {
  return FileDescriptor(
      ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileDescriptor OpenFolderBelow(int folder, std::span<const std::string> parts, MakeMissing make,
                               FolderChainFailure& failure) {
  FileDescriptor at(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  for (size_t depth = 0; at.valid() && depth < parts.size(); ++depth) {
    const char* name = parts[depth].c_str();
    // mkdirat never follows a link at name: an existing link only fails the
    // open below.
    if (make == MakeMissing::kYes && ::mkdirat(at.get(), name, 0777) != 0 && errno != EEXIST) {
      failure = {errno, depth};
      return FileDescriptor();
    }
    FileDescriptor next(::openat(at.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) {
      failure = {errno, depth};
      return next;
    }
    at = std::move(next);
  }
  if (!at.valid()) failure = {errno, 0};
  return at;
}

}  // namespace vorpa
