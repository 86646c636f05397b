#pragma once
// What a file was at one moment: which file (device and inode), how long, and
// when it was last written. A file whose state is unchanged still holds the
// bytes that were read from it then.

#include <cstdint>
#include <optional>
#include <string>

namespace vorpa {

struct FileState {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileState&) const = default;
};

// The state of the open file fd; nullopt when the system cannot tell.
std::optional<FileState> StateOfOpenFile(int fd);

// The state of an open file with its status-change time, for a copy the kernel
// makes after the bytes were read and summed: equal stamps taken before the
// first read and after the last copy say that no write reached the file in
// between. A file changed a moment ago may change again within the same tick
// of the file system's clock without a new time: its stamp is not trusted, and
// its bytes should go through memory.
struct ChangeStamp {
  FileState state;
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;
  bool trusted = false;
  bool operator==(const ChangeStamp& other) const {
    return state == other.state && changedSeconds == other.changedSeconds &&
           changedNanoseconds == other.changedNanoseconds;
  }
};
std::optional<ChangeStamp> StampOfOpenFile(int fd);
// The state of the file path names (a link followed, as opening it would).
std::optional<FileState> StateOfPath(const std::string& path);

}  // namespace vorpa
