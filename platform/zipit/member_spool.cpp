#include "platform/zipit/member_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/zipit/positioned_io.h"

namespace vorpa::zipit {
namespace {

constexpr size_t kBufferSize = 1 << 20;

}  // namespace

bool MemberSpool::Open(const std::string& folder) {
  fd_ = FileDescriptor(::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600));
  if (!fd_.valid()) {
    FILE* file = std::tmpfile();
    if (file == nullptr) return false;
    fd_ = FileDescriptor(::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0));
    std::fclose(file);
  }
  buffer_.reserve(kBufferSize);
  return fd_.valid();
}

bool MemberSpool::Drain() {
  if (!WriteAllAt(fd_.get(), buffer_.data(), buffer_.size(), written_)) return false;
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool MemberSpool::Append(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffer_.size() + size > kBufferSize && !Drain()) return false;
  if (size >= kBufferSize) {
    if (!WriteAllAt(fd_.get(), bytes, size, written_)) return false;
    written_ += size;
    return true;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool MemberSpool::ReadAt(uint64_t offset, void* data, size_t size) {
  if (offset + size > written_ && !Drain()) return false;
  const auto fill = [this](uint64_t at, void* into, size_t count) -> int64_t {
    const size_t available = static_cast<size_t>(std::min<uint64_t>(count, written_ - at));
    return ReadAllAt(fd_.get(), into, available, at) ? static_cast<int64_t>(available) : -1;
  };
  return window_.ReadAt(offset, data, size, fill) == static_cast<int64_t>(size);
}

}  // namespace vorpa::zipit
