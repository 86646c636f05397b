#include "platform/zipit/positioned_io.h"

#include <unistd.h>

#include <cerrno>

namespace vorpa::zipit {
namespace {

template <typename Byte, typename Transfer>
bool Whole(Transfer transfer, Byte* data, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = transfer(data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // callers tell errno's text: never a stale one
      return false;
    }
    data += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadAllAt(int fd, void* data, size_t size, uint64_t offset) {
  return Whole([fd](unsigned char* p, size_t n, off_t at) { return ::pread(fd, p, n, at); },
               static_cast<unsigned char*>(data), size, offset);
}

bool WriteAllAt(int fd, const void* data, size_t size, uint64_t offset) {
  return Whole([fd](const unsigned char* p, size_t n, off_t at) { return ::pwrite(fd, p, n, at); },
               static_cast<const unsigned char*>(data), size, offset);
}

}  // namespace vorpa::zipit
