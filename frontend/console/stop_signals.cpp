#include "frontend/console/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace vorpa {
namespace {

std::atomic<bool> stopRequested{false};
std::atomic<bool> waitingForAnswer{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr char kStoppedAtPrompt[] = "\nvorpapro: cancelled\n";

void OnStopSignal(int) {
  stopRequested = true;
  if (waitingForAnswer) {
    // Only what is safe in a signal handler: one write, then the end.
    const ssize_t ignored = ::write(STDERR_FILENO, kStoppedAtPrompt, sizeof kStoppedAtPrompt - 1);
    (void)ignored;
    ::_exit(1);
  }
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Reads and waits go on after the handler; the job looks at the flag.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() {
  return stopRequested;
}

WaitingForAnswer::WaitingForAnswer() {
  waitingForAnswer = true;
}

WaitingForAnswer::~WaitingForAnswer() {
  waitingForAnswer = false;
}

}  // namespace vorpa
