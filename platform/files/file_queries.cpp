#include "platform/files/file_queries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/files/path_names.h"

namespace vorpa {

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DeleteIfExists(const std::string& path) {
  if (!FileExists(path)) return true;
  return ::unlink(path.c_str()) == 0;
}

bool IsWritableFolder(const std::string& folder) {
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string probe = JoinPath(folder, ".vorpa-write-probe-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(random()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

std::string LongName(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::filesystem::path p(path);
  if (!std::filesystem::exists(std::filesystem::symlink_status(p, error))) return {};
  std::string absolute = std::filesystem::absolute(p, error).lexically_normal().string();
  if (error) return {};
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

}  // namespace vorpa
