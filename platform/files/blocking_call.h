#pragma once
// The system calls that may wait a long time for the disk (fsync, syncfs,
// starting or awaiting write-back, the removal of a large file, the read,
// write or kernel copy of a megabyte on a slow disk) pass through one door, so
// that a front end whose window must keep painting can run them elsewhere
// while it answers. By default each runs where it is called.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorpa {

// Runs call exactly once, on whatever thread it likes, and returns only once
// call has returned.
using BlockingWaiter = void (*)(const std::function<void()>& call);

// For the whole process, from any thread; nullptr puts back the default.
void SetBlockingWaiter(BlockingWaiter waiter);

// Runs call through the waiter and answers its result, with errno as call
// left it, whichever thread ran it.
int64_t BlockingCall(const std::function<int64_t()>& call);

// The same door across a library's C interface: a library that links its
// own copy of this layer hands its long calls to the copy of the program
// that loaded it. A handed call is run(runContext), run exactly once.
using HandedCall = void (*)(void* runContext);
using HandingWaiter = void (*)(void* context, HandedCall run, void* runContext);

// Sends this copy's long calls to waiter (with context), which runs each
// where it likes; nullptr puts back the default.
void ForwardBlockingCalls(HandingWaiter waiter, void* context);

// A HandingWaiter that passes the call through this copy's door, to whatever
// waiter is installed here when the call comes (context is unused).
void BlockingCallHere(void* context, HandedCall run, void* runContext);

// Transfers of at least this many bytes go through the door; smaller ones
// are over before a handover would be.
inline constexpr size_t kLongTransfer = size_t{256} << 10;

}  // namespace vorpa
