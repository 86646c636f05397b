#pragma once
// The system calls that may wait a long time for the disk (fsync, syncfs, a
// wait for write-back, the removal of a large file) pass through one door, so
// that a front end whose window must keep painting can run them elsewhere
// while it answers. By default each runs where it is called.

#include <functional>

namespace vorpa {

// Runs call exactly once, on whatever thread it likes, and returns only once
// call has returned.
using BlockingWaiter = void (*)(const std::function<void()>& call);

// For the whole process, from any thread; nullptr puts back the default.
void SetBlockingWaiter(BlockingWaiter waiter);

// Runs call through the waiter and answers its result, with errno as call
// left it, whichever thread ran it.
int BlockingCall(const std::function<int()>& call);

}  // namespace vorpa
