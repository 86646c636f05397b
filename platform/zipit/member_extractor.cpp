#include "platform/zipit/member_extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

namespace vorpa::zipit {
namespace {

// Times in zip archives have a two-second step.
constexpr time_t kTimeStep = 2;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Fd OpenFolderChain(const std::string& destination, const std::vector<std::string>& folders) {
  Fd dir(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const auto& name : folders) {
    if (dir.get() < 0) break;
    if (::mkdirat(dir.get(), name.c_str(), 0777) != 0 && errno != EEXIST) return Fd();
    dir = Fd(::openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return dir;
}

// Regular files only: a member marked as a link or device is refused, and
// set-id and sticky bits are dropped. A member marked as a FIFO holds the data
// Info-ZIP read from a pipe and becomes a regular file.
bool PermissionsFor(zip_t* zip, zip_uint64_t index, mode_t& mode) {
  mode = 0666;
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return false;
  if (system != ZIP_OPSYS_UNIX) return true;
  const mode_t stored = static_cast<mode_t>(attributes >> 16);
  const mode_t type = stored & S_IFMT;
  if (type != 0 && type != S_IFREG && type != S_IFIFO) return false;
  if ((stored & 0600) == 0600) mode = stored & 0777;
  return true;
}

// Whether the existing target lets the action go on; `done` when it is
// already current.
bool ActionAllows(ExtractAction action, bool exists, time_t existingTime, time_t memberTime,
                  bool& done) {
  done = false;
  if (action == ExtractAction::kAlways) return true;
  if (!exists) {
    done = action == ExtractAction::kFreshen;
    return action == ExtractAction::kUpdate;
  }
  if (memberTime <= existingTime + kTimeStep - 1) {
    done = true;
    return false;
  }
  return true;
}

Fd CreateTemp(int dir, mode_t mode, std::string& name) {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 16; ++attempt) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, ".vorpa-%016llx.part",
                  static_cast<unsigned long long>(random()));
    Fd fd(::openat(dir, buffer, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.get() >= 0) {
      name = buffer;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return Fd();
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Starts writing back what is written so far, so that the disk works while the
// rest is decompressed and the final fsync has little left to wait for.
void StartWriteBack(int fd, zip_uint64_t& started, zip_uint64_t written) {
  constexpr zip_uint64_t kStep = 8 << 20;
  if (written - started < kStep) return;
  ::sync_file_range(fd, static_cast<off64_t>(started), static_cast<off64_t>(written - started),
                    SYNC_FILE_RANGE_WRITE);
  started = written;
}

// Copies exactly the stored size; libzip checks the CRC-32 when the member's
// end is read, so the loop always reads on to that end.
bool CopyMember(zip_t* zip, zip_uint64_t index, zip_uint64_t size, int out) {
  zip_file_t* file = zip_fopen_index(zip, index, 0);
  if (file == nullptr) return false;
  static std::vector<char> buffer(1 << 20);
  zip_uint64_t total = 0;
  zip_uint64_t writeBackStarted = 0;
  bool ok = true;
  while (ok) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n <= 0) {
      ok = n == 0 && total == size;
      break;
    }
    total += static_cast<zip_uint64_t>(n);
    ok = total <= size && WriteAll(out, buffer.data(), static_cast<size_t>(n));
    if (ok) StartWriteBack(out, writeBackStarted, total);
  }
  zip_fclose(file);
  return ok;
}

bool PlaceFile(int dir, const std::string& temp, const std::string& name, bool overwrite) {
  if (overwrite) return ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
  return ::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

bool ExtractMember(zip_t* zip, zip_uint64_t index, const std::string& destination,
                   const std::vector<std::string>& parts, bool overwrite, ExtractAction action) {
  const std::vector<std::string> folders(parts.begin(), parts.end() - 1);
  const std::string& name = parts.back();
  Fd dir = OpenFolderChain(destination, folders);
  if (dir.get() < 0) return false;
  if (name.empty()) return true;  // a folder member

  zip_stat_t st;
  zip_stat_init(&st);
  mode_t mode = 0;
  if (zip_stat_index(zip, index, 0, &st) != 0 || !PermissionsFor(zip, index, mode)) return false;
  if ((st.valid & ZIP_STAT_SIZE) == 0) return false;

  struct stat existing {};
  const bool exists = ::fstatat(dir.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && (!overwrite || S_ISDIR(existing.st_mode))) return false;
  bool done = false;
  if (!ActionAllows(action, exists, exists ? existing.st_mtime : 0, st.mtime, done)) return done;

  std::string temp;
  Fd out = CreateTemp(dir.get(), mode, temp);
  if (out.get() < 0) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, {st.mtime, 0}};
  bool ok = CopyMember(zip, index, st.size, out.get());
  if (ok && (st.valid & ZIP_STAT_MTIME) != 0) ::futimens(out.get(), times);
  ok = ok && ::fsync(out.get()) == 0;
  out = Fd();
  ok = ok && PlaceFile(dir.get(), temp, name, overwrite);
  if (!ok) {
    ::unlinkat(dir.get(), temp.c_str(), 0);
    return false;
  }
  ::fsync(dir.get());
  return true;
}

}  // namespace vorpa::zipit
