#include "platform/zipit/positioned_io.h"

#include <unistd.h>

#include <cerrno>

#include "platform/files/whole_transfer.h"

namespace vorpa::zipit {
namespace {

bool Whole(int64_t moved, size_t size) {
  if (moved >= 0 && static_cast<size_t>(moved) < size) errno = EIO;  // never a stale errno
  return moved >= 0 && static_cast<size_t>(moved) == size;
}

}  // namespace

bool ReadAllAt(int fd, void* data, size_t size, uint64_t offset) {
  auto* bytes = static_cast<unsigned char*>(data);
  return Whole(TransferAll(size,
                           [&](size_t done) {
                             return ::pread(fd, bytes + done, size - done,
                                            static_cast<off_t>(offset + done));
                           }),
               size);
}

bool WriteAllAt(int fd, const void* data, size_t size, uint64_t offset) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return Whole(TransferAll(size,
                           [&](size_t done) {
                             return ::pwrite(fd, bytes + done, size - done,
                                             static_cast<off_t>(offset + done));
                           }),
               size);
}

}  // namespace vorpa::zipit
