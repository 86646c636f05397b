#pragma once
// Reads a file from where it stands to its end, a block at a time, on a
// thread of its own one block ahead of the caller: the caller sums one block
// while the next one comes from the disk, instead of taking turns with it.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "platform/files/posix_file.h"

namespace vorpa {

class ReadAhead {
 public:
  // in stays open, and untouched by the caller, while this lives.
  ReadAhead(InputFile& in, size_t blockSize);
  // Stops the reading (the block under way is finished first).
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next block's bytes, empty at the end of the file; nullopt when the
  // read failed (the file's Error() tells why). Valid until the next call.
  std::optional<std::span<const uint8_t>> Next();

 private:
  struct Slot {
    std::vector<uint8_t> bytes;
    int64_t length = 0;  // read into bytes, or -1 for a failed read
    bool full = false;   // read, and not yet handed back by the caller
  };
  void Run();

  InputFile& in_;
  Slot slots_[2];
  size_t next_ = 0;  // the slot Next() hands out
  bool handedOut_ = false;
  Slot* last_ = nullptr;  // the end or the failure, once handed out
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::thread thread_;  // not joinable when no thread could be had: Next() reads
};

}  // namespace vorpa
