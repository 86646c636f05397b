#include "platform/rar/member_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/files/posix_file.h"

namespace vorpa {

std::optional<std::string> SafeMemberPath(std::string_view stored) {
  if (stored.empty() || stored.front() == '/') return std::nullopt;
  std::string result;
  size_t start = 0;
  while (start <= stored.size()) {
    size_t end = stored.find('/', start);
    if (end == std::string_view::npos) end = stored.size();
    const std::string_view component = stored.substr(start, end - start);
    if (component == "..") return std::nullopt;
    if (!component.empty() && component != ".") {
      if (!result.empty()) result += '/';
      result += component;
    }
    start = end + 1;
  }
  if (result.empty()) return std::nullopt;
  return result;
}

std::string MemberFolder(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

bool MakeFoldersBelow(const std::string& root, const std::string& relative, std::string& reason) {
  std::string path = root;
  if (!path.empty() && path.back() != '/') path += '/';
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    path += relative.substr(start, end - start);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT || (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)) {
        reason = path + ": " + SystemErrorText(errno);
        return false;
      }
      // Made now, or by someone else meanwhile: look again before going in.
      if (::lstat(path.c_str(), &info) != 0) {
        reason = path + ": " + SystemErrorText(errno);
        return false;
      }
    }
    if (S_ISLNK(info.st_mode)) {
      reason = path + ": is a symbolic link";
      return false;
    }
    if (!S_ISDIR(info.st_mode)) {
      reason = path + ": is not a folder";
      return false;
    }
    path += '/';
    start = end + 1;
  }
  return true;
}

void ApplyStoredAttributes(const std::string& path, uint32_t mode, int64_t modifiedNs) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
  if (mode != 0) ::chmod(path.c_str(), mode & 0777);
  if (modifiedNs != 0) {
    constexpr int64_t kBillion = 1000000000;
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(modifiedNs / kBillion), modifiedNs % kBillion}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
}

}  // namespace vorpa
