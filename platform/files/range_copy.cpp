#include "platform/files/range_copy.h"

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

RangeCopier::Step RangeCopier::CopyNext(InputFile& from, int64_t offset, OutputFile& to,
                                        std::span<uint8_t> buffer) {
  const int64_t n = KernelCopy(from, offset, buffer.size(), to);
  if (n > 0) return {n, false, Failed::kNothing};
  // The kernel found the end, or failed: a read tells which, and its reason.
  const int64_t read = from.ReadAt(static_cast<uint64_t>(offset), buffer.data(), buffer.size());
  if (read < 0) return {0, true, Failed::kReading};
  if (read > 0 && !to.Write(buffer.data(), static_cast<size_t>(read))) {
    return {0, true, Failed::kWriting};
  }
  return {read, true, Failed::kNothing};
}

}  // namespace vorpa
