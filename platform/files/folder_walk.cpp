#include "platform/files/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/files/file_descriptor.h"
#include "platform/files/path_names.h"

namespace vorpa {
namespace {

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

// The entries of an open folder, each judged by what it is, not by what a
// link makes it look like.
Listing List(FileDescriptor dir) {
  Listing listing;
  DIR* stream = ::fdopendir(dir.get());
  if (stream == nullptr) return listing;
  const int fd = dir.Release();
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      listing.folders.push_back(name);
    } else if (S_ISREG(st.st_mode) ||
               (S_ISLNK(st.st_mode) && ::fstatat(fd, name.c_str(), &st, 0) == 0 &&
                S_ISREG(st.st_mode))) {
      listing.files.push_back(name);
    }
  }
  ::closedir(stream);
  std::sort(listing.files.begin(), listing.files.end());
  std::sort(listing.folders.begin(), listing.folders.end());
  return listing;
}

}  // namespace

void FolderWalk::AddRoot(const std::string& folder) {
  queue_.push_back({folder, true});
}

bool FolderWalk::Next(std::vector<std::string>& files) {
  files.clear();
  while (next_ < queue_.size()) {
    const Queued folder = queue_[next_++];
    FileDescriptor dir(::open(folder.path.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.root ? 0 : O_NOFOLLOW)));
    struct stat st {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0) continue;
    if (!visited_.insert({st.st_dev, st.st_ino}).second) continue;
    const Listing listing = List(std::move(dir));
    for (const std::string& name : listing.files) files.push_back(JoinPath(folder.path, name));
    for (const std::string& name : listing.folders) {
      queue_.push_back({JoinPath(folder.path, name), false});
    }
    return true;
  }
  return false;
}

std::vector<std::string> FilesBelow(const std::string& folder) {
  FolderWalk walk;
  walk.AddRoot(folder);
  std::vector<std::string> files;
  for (std::vector<std::string> found; walk.Next(found);) {
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

}  // namespace vorpa
