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

ChangeStamp StampOf(const InputFile& file) {
  // Well above the coarsest tick of a file system's clock.
  constexpr int64_t kRecentNs = 100'000'000;
  struct stat st {};
  if (::fstat(file.Descriptor(), &st) != 0) return {};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  const int64_t latest = std::max(ns(st.st_mtim), ns(st.st_ctim));
  return {ns(now) - latest > kRecentNs, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool SameStamp(const ChangeStamp& a, const ChangeStamp& b) {
  const auto same = [](const timespec& x, const timespec& y) {
    return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
  };
  return a.size >= 0 && b.size >= 0 && a.device == b.device && a.inode == b.inode &&
         a.size == b.size && same(a.modified, b.modified) && same(a.changed, b.changed);
}

}  // namespace vorpa
