#include "platform/files/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/files/file_descriptor.h"
#include "platform/files/path_names.h"

namespace vorpa {
namespace {

// The names in an open folder, in name order, hidden ones left out.
std::vector<std::string> NamesIn(const FileDescriptor& folder) {
  std::vector<std::string> names;
  // The stream takes over a descriptor of its own; the folder's stays open
  // for the entries' checks.
  FileDescriptor copy(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
  if (!copy.valid()) return names;
  DIR* stream = ::fdopendir(copy.get());
  if (stream == nullptr) return names;
  copy.Release();
  while (const dirent* entry = ::readdir(stream)) {
    if (entry->d_name[0] != '\0' && entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  ::closedir(stream);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void FolderWalk::AddRoot(const std::string& folder) {
  queue_.push_back({folder, true});
}

bool FolderWalk::StartNextFolder() {
  while (next_ < queue_.size()) {
    const Queued folder = queue_[next_++];
    FileDescriptor dir(::open(folder.path.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.root ? 0 : O_NOFOLLOW)));
    struct stat st {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0) {
      unread_.push_back({folder.path, errno});
      continue;
    }
    if (!visited_.insert({st.st_dev, st.st_ino}).second) continue;
    std::vector<std::string> names = NamesIn(dir);
    reading_.emplace(Reading{std::move(dir), folder.path, std::move(names), 0});
    return true;
  }
  return false;
}

// Each entry is judged by what it is, not by what a link makes it look like.
// Subfolders join the queue in name order as they come: nothing else is
// queued before this folder ends, so the order is the folder's own.
bool FolderWalk::Next(std::vector<WalkedFile>& files) {
  files.clear();
  if (!reading_ && !StartNextFolder()) return false;
  Reading& reading = *reading_;
  const size_t end = std::min(reading.names.size(), reading.next + kEntriesPerStep);
  for (; reading.next < end; ++reading.next) {
    const std::string& name = reading.names[reading.next];
    const int fd = reading.folder.get();
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      queue_.push_back({JoinPath(reading.path, name), false});
    } else if (S_ISREG(st.st_mode) ||
               (S_ISLNK(st.st_mode) && ::fstatat(fd, name.c_str(), &st, 0) == 0 &&
                S_ISREG(st.st_mode))) {
      files.push_back({JoinPath(reading.path, name), st.st_size});
    }
  }
  if (reading.next == reading.names.size()) reading_.reset();
  return true;
}

}  // namespace vorpa
