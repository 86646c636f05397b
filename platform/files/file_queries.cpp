#include "platform/files/file_queries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "platform/files/file_descriptor.h"
#include "platform/files/path_names.h"

namespace vorpa {

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
         !S_ISDIR(st.st_mode);
}

bool DeleteIfExists(const std::string& path) {
  if (!FileExists(path)) return true;
  return ::unlink(path.c_str()) == 0;
}

bool IsWritableFolder(const std::string& folder) {
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // An unnamed probe: a run killed at this moment leaves nothing in the
  // user's folder. A file system without unnamed files gets a named one.
  const FileDescriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (unnamed.valid()) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR) return false;
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string probe = JoinPath(folder, ".vorpa-write-probe-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(random()));
    const FileDescriptor fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.valid()) {
      ::unlink(probe.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

std::string LongName(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
  std::string named = path;
  while (named.size() > 1 && named.back() == '/') named.pop_back();
  // The folders are resolved by the file system, as opening the path would
  // resolve them ("link/.." is the folder above the link's target); the last
  // component keeps its own name, so a link to a file is not replaced by its
  // target.
  std::string name = FileNameOf(named);
  std::string folder = FolderOf(named);
  if (name.empty() || name == "." || name == "..") {
    folder = named;
    name.clear();
  }
  char* resolved = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (resolved == nullptr) return {};
  const std::string absolute = resolved;
  std::free(resolved);
  return name.empty() ? absolute : JoinPath(absolute, name);
}

}  // namespace vorpa
