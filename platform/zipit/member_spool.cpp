#include "platform/zipit/member_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorpa::zipit {
namespace {

constexpr size_t kBufferSize = 1 << 20;

bool WriteAllAt(int fd, const unsigned char* data, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool MemberSpool::Open(const std::string& folder) {
  fd_ = ::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    FILE* file = std::tmpfile();
    if (file == nullptr) return false;
    fd_ = ::dup(::fileno(file));
    std::fclose(file);
  }
  buffer_.reserve(kBufferSize);
  return fd_ >= 0;
}

MemberSpool::~MemberSpool() {
  if (fd_ >= 0) ::close(fd_);
}

bool MemberSpool::Drain() {
  if (!WriteAllAt(fd_, buffer_.data(), buffer_.size(), written_)) return false;
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool MemberSpool::Append(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffer_.size() + size > kBufferSize && !Drain()) return false;
  if (size >= kBufferSize) {
    if (!WriteAllAt(fd_, bytes, size, written_)) return false;
    written_ += size;
    return true;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool MemberSpool::ReadAt(uint64_t offset, void* data, size_t size) {
  if (offset + size > written_ && !Drain()) return false;
  auto* out = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::pread(fd_, out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace vorpa::zipit
