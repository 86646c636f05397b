#include "platform/files/file_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace vorpa {
namespace {

FileState FromStat(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileState> StateOfOpenFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<ChangeStamp> StampOfOpenFile(int fd) {
  // Well above the coarsest tick of a file system's clock.
  constexpr int64_t kRecentNs = 100'000'000;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  const int64_t latest = std::max(ns(st.st_mtim), ns(st.st_ctim));
  return ChangeStamp{FromStat(st), static_cast<int64_t>(st.st_ctim.tv_sec),
                     static_cast<int64_t>(st.st_ctim.tv_nsec), ns(now) - latest > kRecentNs};
}

std::optional<FileState> StateOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

}  // namespace vorpa
