#pragma once
// Byte ranges copied from an input file onto the end of an output file inside
// the kernel (copy_file_range): the bytes never pass through our memory, and a
// file system that shares extents between files writes no data at all. Where
// the kernel cannot copy between the two files (another file system, a kernel
// or file system without the call), the bytes go through memory instead, and
// the later copies of the same copier go there at once.

#include <cstddef>
#include <cstdint>

#include "platform/files/posix_file.h"

namespace vorpa {

class RangeCopier {
 public:
  // Puts count bytes of from at offset, which the caller has just read into
  // bytes, after what to holds. What the kernel does not copy, for whatever
  // reason, is written from bytes: false only when that write fails (the
  // reason in to.Error()).
  bool CopyRead(const InputFile& from, int64_t offset, const uint8_t* bytes, size_t count,
                OutputFile& to);

  // false once the kernel refused to copy between these files.
  bool InKernel() const { return inKernel_; }

  // Has the kernel put up to count bytes of from at offset after what to
  // holds, bytes the caller has not read: the bytes it copied, or -1 when it
  // copied none, for whatever reason (the caller then reads them itself).
  int64_t KernelCopy(const InputFile& from, int64_t offset, size_t count, OutputFile& to);

 private:
  bool inKernel_ = true;
};

}  // namespace vorpa
