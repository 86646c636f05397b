#include "platform/files/blocking_call.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace vorpa {
namespace {

std::atomic<BlockingWaiter> installed{nullptr};

// The waiter and its context change together.
std::mutex forwardMutex;
HandingWaiter forwardWaiter = nullptr;
void* forwardContext = nullptr;

void Forward(const std::function<void()>& call) {
  HandingWaiter waiter = nullptr;
  void* context = nullptr;
  {
    const std::lock_guard<std::mutex> lock(forwardMutex);
    waiter = forwardWaiter;
    context = forwardContext;
  }
  // Not under the lock: a waiter may answer events whose handlers wait too.
  if (waiter == nullptr) {
    call();
    return;
  }
  waiter(
      context, [](void* run) { (*static_cast<const std::function<void()>*>(run))(); },
      const_cast<std::function<void()>*>(&call));
}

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

void ForwardBlockingCalls(HandingWaiter waiter, void* context) {
  {
    const std::lock_guard<std::mutex> lock(forwardMutex);
    forwardWaiter = waiter;
    forwardContext = context;
  }
  SetBlockingWaiter(waiter != nullptr ? &Forward : nullptr);
}

void BlockingCallHere(void* /*context*/, HandedCall run, void* runContext) {
  BlockingCall([run, runContext] {
    run(runContext);
    return int64_t{0};
  });
}

}  // namespace vorpa
