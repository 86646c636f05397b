#include "platform/files/posix_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorpa {
namespace {

std::string FolderPart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string SystemErrorText(int error) {
  if (error == 0) return "unknown error";
  char buffer[256];
  return strerror_r(error, buffer, sizeof buffer);
}

InputFile::~InputFile() {
  Close();
}

bool InputFile::Open(const std::string& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    Close();
    error_ = EISDIR;
    return false;
  }
  return true;
}

int64_t InputFile::Read(void* buffer, size_t count) {
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t InputFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

void InputFile::AdviseSequential() {
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Create(const std::string& finalPath) {
  Discard();
  finalPath_ = finalPath;
  static std::atomic<unsigned> serial{0};
  const std::string folder = FolderPart(finalPath);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath_ = (folder == "/" ? "" : folder) + "/." + NamePart(finalPath) + "." +
                std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part";
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    if (errno != EEXIST) break;
  }
  error_ = errno;
  tempPath_.clear();
  return false;
}

bool OutputFile::Write(const void* data, size_t count) {
  const auto* in = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = ::write(fd_, in, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    in += n;
    count -= static_cast<size_t>(n);
    written_ += n;
  }
  return true;
}

void OutputFile::StartWriteBack() {
  if (written_ > writeBackFrom_) {
    ::sync_file_range(fd_, writeBackFrom_, written_ - writeBackFrom_, SYNC_FILE_RANGE_WRITE);
    writeBackFrom_ = written_;
  }
}

bool OutputFile::Finish() {
  if (fd_ >= 0 && ::fsync(fd_) != 0) {
    error_ = errno;
    return false;
  }
  return Close();
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool OutputFile::SyncToDisk() {
  const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    error_ = errno;
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

bool OutputFile::Commit() {
  if (tempPath_.empty() || fd_ >= 0) return false;
  if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  tempPath_.clear();
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  written_ = writeBackFrom_ = 0;
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& namePrefix) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const std::string start = "." + namePrefix;
  const std::string end = ".part";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= start.size() + end.size() || name.compare(0, start.size(), start) != 0 ||
        name.compare(name.size() - end.size(), end.size(), end) != 0) {
      continue;
    }
    // .<final name>.<pid>-<serial>.part
    const std::string stem = name.substr(0, name.size() - end.size());
    const auto dash = stem.rfind('-');
    const auto dot = stem.rfind('.', dash);
    if (dash == std::string::npos || dot == std::string::npos) continue;
    const std::string pid = stem.substr(dot + 1, dash - dot - 1);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool IsReadableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

int64_t FileLength(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

int FileAttributes(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  int attributes = S_ISDIR(st.st_mode) ? 16 : (S_ISREG(st.st_mode) ? 32 : 4);
  if (::access(path.c_str(), W_OK) != 0) attributes += 1;
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  name = NamePart(name);
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes += 2;
  return attributes;
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace vorpa
