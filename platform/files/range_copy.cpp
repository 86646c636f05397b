#include "platform/files/range_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace vorpa {
namespace {

// The answers of a kernel that cannot copy between these two files at all,
// as opposed to a failure of this one copy.
bool CannotCopyHere(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
         error == EBADF;
}

}  // namespace

int64_t RangeCopier::KernelCopy(const InputFile& from, int64_t offset, size_t count,
                                OutputFile& to) {
  if (!inKernel_ || count == 0) return -1;
  int64_t at = offset;
  const int64_t n = to.CopyFrom(from.Descriptor(), at, count);
  if (n < 0 && CannotCopyHere(to.Error())) inKernel_ = false;
  return n > 0 ? n : -1;
}

bool RangeCopier::CopyRead(const InputFile& from, int64_t offset, const uint8_t* bytes,
                           size_t count, OutputFile& to) {
  size_t done = 0;
  while (done < count) {
    // The kernel stopping short (the source shrank since it was read, or it
    // failed) leaves the rest to the bytes in hand.
    const int64_t n = KernelCopy(from, offset + static_cast<int64_t>(done), count - done, to);
    if (n <= 0) return to.Write(bytes + done, count - done);
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vorpa
