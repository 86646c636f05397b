#include "platform/files/read_ahead.h"

#include <system_error>

#include "platform/files/blocking_call.h"

namespace vorpa {

ReadAhead::ReadAhead(InputFile& in, size_t blockSize) : in_(in) {
  for (Slot& slot : slots_) slot.bytes.resize(blockSize);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: each block is read when it is asked for.
  }
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    BlockingCall([this] {
      thread_.join();
      return 0;
    });
  }
}

std::optional<std::span<const uint8_t>> ReadAhead::Next() {
  Slot* slot = &slots_[next_];
  if (last_ != nullptr) {
    slot = last_;  // the end, or the failure, again
  } else if (!thread_.joinable()) {
    slot->length = in_.Read(slot->bytes.data(), slot->bytes.size());
  } else {
    std::unique_lock lock(mutex_);
    if (handedOut_) {
      // The caller is done with the block it had: its slot can be read into.
      slots_[next_ ^ 1].full = false;
      changed_.notify_all();
    }
    if (!slot->full) {
      lock.unlock();
      // A wait for the disk, through the door for such waits.
      BlockingCall([this, slot] {
        std::unique_lock wait(mutex_);
        changed_.wait(wait, [slot] { return slot->full; });
        return 0;
      });
      lock.lock();
    }
    handedOut_ = true;
    next_ ^= 1;
  }
  if (slot->length <= 0) last_ = slot;
  if (slot->length < 0) return std::nullopt;
  return std::span<const uint8_t>(slot->bytes.data(), static_cast<size_t>(slot->length));
}

void ReadAhead::Run() {
  for (size_t index = 0;; index ^= 1) {
    Slot& slot = slots_[index];
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !slot.full || stopping_; });
      if (stopping_) return;
    }
    const int64_t length = in_.Read(slot.bytes.data(), slot.bytes.size());
    {
      std::lock_guard lock(mutex_);
      slot.length = length;
      slot.full = true;
    }
    changed_.notify_all();
    if (length <= 0) return;  // the end, or a failure: nothing more to read
  }
}

}  // namespace vorpa
