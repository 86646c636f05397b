#pragma once
// The one owner of a POSIX file descriptor: closed with its object, moved but
// never copied.

namespace vorpa {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over to the caller.
  int Release() noexcept;
  // 0, or the errno of a failed close (a write error some file systems report
  // only then).
  int Close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace vorpa
