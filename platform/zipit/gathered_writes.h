#pragma once
// The writes of a new archive, gathered in memory on their way to its file.
// libzip writes a few kilobytes at a time and writes each member's local
// header twice: before the data, and again with the sizes and CRC-32 after a
// seek back. A header still in memory is rewritten there, so a small member
// costs no system call of its own. For a file flushed at its end, the disk
// starts on the written bytes every few megabytes, so that flush has little
// left to wait for.

#include <cstdint>
#include <functional>
#include <vector>

namespace vorpa {
class OutputFile;
}

namespace vorpa::zipit {

class GatheredWrites {
 public:
  // writeBack: start the disk on the bytes as they come (for a file that is
  // flushed at its end).
  GatheredWrites(OutputFile& out, bool writeBack) : out_(&out), writeBack_(writeBack) {}
  // Straight into an open file that has no name to take (an unnamed working
  // archive written in place); errno tells why a write failed.
  explicit GatheredWrites(int fd) : fd_(fd), writeBack_(false) {}
  // Into the caller's hands: sink writes length bytes at offset at of the
  // file, false when it cannot (it keeps its own reason).
  using Sink = std::function<bool(uint64_t at, const void* data, uint64_t length)>;
  explicit GatheredWrites(Sink sink) : sink_(std::move(sink)), writeBack_(false) {}

  bool Write(const void* data, uint64_t length);
  // Moves the position (lseek's whence); false before the start.
  bool Seek(int64_t offset, int whence);
  uint64_t Tell() const { return cursor_; }
  // Passes everything gathered to the file (before it is finished).
  bool Flush();
  // Forgets what was gathered, frees the memory, and starts again for a new,
  // empty file.
  void Reset();

 private:
  bool PassAt(uint64_t at, const void* data, uint64_t length);

  OutputFile* out_ = nullptr;
  int fd_ = -1;  // without out_
  Sink sink_;    // without out_ and fd_
  bool writeBack_;
  std::vector<unsigned char> buffer_;
  uint64_t bufferStart_ = 0;  // where buffer_ goes in the file
  uint64_t gathered_ = 0;     // the bytes of buffer_ in use
  uint64_t cursor_ = 0;
  uint64_t end_ = 0;     // the file's length, gathered bytes included
  uint64_t fileAt_ = 0;  // the file descriptor's own position
  uint64_t sinceWriteBack_ = 0;
};

}  // namespace vorpa::zipit
