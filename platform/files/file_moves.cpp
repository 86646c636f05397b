#include "platform/files/file_moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorpa {

int MoveWithoutReplacing(int fromFolder, const std::string& from, int toFolder,
                         const std::string& to) {
  if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link is refused when the name is
  // taken, so the name is claimed without a window for replacing anything.
  if (::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) == 0) {
    ::unlinkat(fromFolder, from.c_str(), 0);
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  // Nor hard links: look, then rename.
  struct stat st {};
  if (::fstatat(toFolder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0 ? 0 : errno;
}

int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  return MoveWithoutReplacing(AT_FDCWD, from, AT_FDCWD, to);
}

}  // namespace vorpa
