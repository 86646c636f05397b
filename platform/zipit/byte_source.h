#pragma once
// Random access to the bytes of an archive, from a file or from memory, so the
// same readers serve the engine, the component and the fuzz targets.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/files/little_endian.h"
#include "platform/files/posix_file.h"

namespace vorpa::zipformat {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies up to n bytes from offset; fewer only at the end. Throws
  // std::system_error when the underlying read fails.
  virtual size_t ReadAt(uint64_t offset, void* buffer, size_t n) const = 0;
};

class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, void* buffer, size_t n) const override;

 private:
  std::span<const uint8_t> bytes_;
};

// Serves the small reads of a walk through headers from one larger read, a
// system call per window instead of one per field.
class ReadWindow {
 public:
  explicit ReadWindow(size_t size) : size_(size) {}

  // Copies up to n bytes from offset, fewer only where fill found the end.
  // fill(at, buffer, count) answers the bytes it read, or -1 (as does this);
  // a read of the window's size or more goes to it directly.
  template <typename Fill>
  int64_t ReadAt(uint64_t offset, void* buffer, size_t n, const Fill& fill) {
    if (n == 0) return 0;
    if (n >= size_) return fill(offset, buffer, n);
    if (offset < start_ || offset + n > start_ + bytes_.size()) {
      bytes_.resize(size_);
      int64_t got = -1;
      try {
        got = fill(offset, bytes_.data(), size_);
      } catch (...) {
        // Nothing of a failed fill may be served to a later read.
        bytes_.clear();
        throw;
      }
      bytes_.resize(got < 0 ? 0 : static_cast<size_t>(got));
      start_ = offset;
      if (got < 0) return -1;
    }
    const size_t count = std::min<uint64_t>(n, start_ + bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + (offset - start_), count);
    return static_cast<int64_t>(count);
  }

 private:
  size_t size_;
  uint64_t start_ = 0;
  std::vector<uint8_t> bytes_;
};

// A regular file opened read-only for the life of the object.
class FileBytes final : public ByteSource {
 public:
  // Throws std::system_error when the file cannot be opened or measured, or
  // is not a regular file.
  explicit FileBytes(const std::string& path);
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t n) const override;

 private:
  mutable InputFile file_;
  mutable ReadWindow window_{64 << 10};
  uint64_t size_ = 0;
};

inline constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr uint32_t kEndOfDirectorySignature = 0x06054B50;
inline constexpr uint32_t kZip64EndSignature = 0x06064B50;
inline constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
inline constexpr uint32_t kDescriptorSignature = 0x08074B50;
// Fixed parts of the records, before their names, extra fields and comments.
inline constexpr size_t kLocalHeaderSize = 30;
inline constexpr size_t kCentralHeaderSize = 46;
inline constexpr size_t kEndRecordSize = 22;
inline constexpr size_t kZip64LocatorSize = 20;
inline constexpr size_t kZip64EndSize = 56;
// General-purpose flags.
inline constexpr uint16_t kDataDescriptorFlag = 0x0008;
inline constexpr uint16_t kUtf8Flag = 1 << 11;

}  // namespace vorpa::zipformat
