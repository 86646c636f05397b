#include "platform/zipit/byte_source.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace vorpa::zipformat {

size_t MemoryBytes::ReadAt(uint64_t offset, void* buffer, size_t n) const {
  if (n == 0 || offset >= bytes_.size()) return 0;
  const size_t count = std::min<uint64_t>(n, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, count);
  return count;
}

FileBytes::FileBytes(const std::string& path) {
  const int64_t size = file_.Open(path) ? file_.Size() : -1;
  if (size < 0) throw std::system_error(file_.Error(), vorpa::FileErrorCategory(), path);
  size_ = static_cast<uint64_t>(size);
}

size_t FileBytes::ReadAt(uint64_t offset, void* buffer, size_t n) const {
  const int64_t got =
      window_.ReadAt(offset, buffer, n, [this](uint64_t at, void* into, size_t count) {
        const int64_t read = file_.ReadAt(at, into, count);
        if (read < 0) throw std::system_error(file_.Error(), vorpa::FileErrorCategory(), "read");
        return read;
      });
  return static_cast<size_t>(got);
}

}  // namespace vorpa::zipformat
