#include "platform/rar/member_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/folder_chain.h"
#include "platform/files/path_names.h"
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

std::vector<std::string> MemberParts(const std::string& relative) {
  std::vector<std::string> parts;
  for (size_t start = 0; start <= relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    parts.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

FileDescriptor OpenMemberFolder(int root, const std::string& rootPath,
                                std::span<const std::string> folders, std::string& reason) {
  FolderChainFailure failure;
  FileDescriptor folder = OpenFolderBelow(root, folders, MakeMissing::kYes, failure);
  if (folder.valid()) return folder;
  if (folders.empty()) {
    reason = rootPath + ": " + SystemErrorText(failure.error);
    return folder;
  }
  const size_t depth = std::min(failure.depth, folders.size() - 1);
  std::string path = rootPath;
  for (size_t i = 0; i <= depth; ++i) path = JoinPath(path, folders[i]);
  // Told by what stands there, whichever of the open's checks failed first.
  FolderChainFailure ignored;
  const FileDescriptor parent =
      OpenFolderBelow(root, folders.first(depth), MakeMissing::kNo, ignored);
  struct stat info {};
  const bool seen = parent.valid() && ::fstatat(parent.get(), folders[depth].c_str(), &info,
                                                AT_SYMLINK_NOFOLLOW) == 0;
  if (seen && S_ISLNK(info.st_mode)) {
    reason = path + ": is a symbolic link";
  } else if (seen && !S_ISDIR(info.st_mode)) {
    reason = path + ": is not a folder";
  } else {
    reason = path + ": " + SystemErrorText(failure.error);
  }
  return folder;
}

void ApplyStoredAttributes(int folder, const std::string& name, uint32_t mode, int64_t modifiedNs) {
  if (mode == 0 && modifiedNs == 0) return;
  const FileDescriptor fd(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 ||
      !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
    return;
  }
  if (mode != 0) ::fchmod(fd.get(), mode & 0777);
  if (modifiedNs != 0) {
    constexpr int64_t kBillion = 1000000000;
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(modifiedNs / kBillion), modifiedNs % kBillion}};
    ::futimens(fd.get(), times);
  }
}

}  // namespace vorpa
