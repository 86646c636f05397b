#include "platform/files/sync_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "platform/files/blocking_call.h"

namespace vorpa {
namespace {

constexpr size_t kMostQueued = 4;

}  // namespace

SyncBehind::~SyncBehind() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    BlockingCall([this] {
      thread_.join();
      return 0;
    });
  }
}

void SyncBehind::Add(const std::string& path) {
  std::lock_guard lock(mutex_);
  // A disk slower than the caller gets no more flushes to catch up on, and
  // the caller's descriptors stay few.
  if (queued_.size() >= kMostQueued) return;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return;  // no head start for this one
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return;  // no thread to be had: every file waits for its own sync
    }
  }
  queued_.push_back(std::move(fd));
  changed_.notify_all();
}

void SyncBehind::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
    if (stopping_) return;
    FileDescriptor fd = std::move(queued_.front());
    queued_.pop_front();
    lock.unlock();
    ::fdatasync(fd.get());
    fd.Close();
    lock.lock();
  }
}

}  // namespace vorpa
