#pragma once
// An unnamed file beside the archive that holds the members compressed by
// AddFile until the archive is written; the kernel drops it with its last
// descriptor, so a killed run leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/zipit/byte_source.h"

namespace vorpa::zipit {

class MemberSpool {
 public:
  // Opens the spool in folder, or in the temporary folder where that file
  // system has no unnamed files. false when neither can be made.
  bool Open(const std::string& folder);
  MemberSpool() = default;
  MemberSpool(const MemberSpool&) = delete;
  MemberSpool& operator=(const MemberSpool&) = delete;

  uint64_t end() const { return written_ + buffer_.size(); }
  bool Append(const void* data, size_t size);
  // Copies size bytes from offset; appended bytes are readable at once.
  bool ReadAt(uint64_t offset, void* data, size_t size);

 private:
  bool Drain();
  FileDescriptor fd_;
  uint64_t written_ = 0;
  std::vector<unsigned char> buffer_;
  // Many small members are read back one after another at commit.
  zipformat::ReadWindow window_{64 << 10};
};

}  // namespace vorpa::zipit
