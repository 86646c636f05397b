#include "platform/zipit/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/posix_file.h"

namespace vorpa::zipit {

bool SyncPath(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string ParentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

unsigned DefaultFileMode() {
  // umask can only be read by setting it; this runs on the one UI thread.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

bool WriteFileAtomically(const std::string& path, std::span<const unsigned char> bytes) {
  OutputFile out;
  if (!out.Create(path) || !out.Write(bytes.data(), bytes.size()) || !out.Finish() ||
      !out.Commit()) {
    return false;
  }
  SyncFolder(ParentFolder(path));
  return true;
}

}  // namespace vorpa::zipit
