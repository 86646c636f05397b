#include "platform/files/blocking_call.h"

#include <atomic>
#include <cerrno>

namespace vorpa {
namespace {

std::atomic<BlockingWaiter> installed{nullptr};

}  // namespace

void SetBlockingWaiter(BlockingWaiter waiter) {
  installed.store(waiter);
}

int64_t BlockingCall(const std::function<int64_t()>& call) {
  const BlockingWaiter waiter = installed.load();
  if (waiter == nullptr) return call();
  int64_t result = 0;
  int error = 0;
  // errno belongs to the thread that ran the call.
  waiter([&] {
    result = call();
    error = errno;
  });
  errno = error;
  return result;
}

}  // namespace vorpa
