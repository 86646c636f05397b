#pragma once
// SIGINT and SIGTERM stop the console's job. While the job works they only
// ask it to stop: it stops at its next progress step, where nothing of the
// item in progress has a name yet, and a second signal changes nothing. While
// the console waits for a typed answer no job is writing, so the program ends
// at once with status 1.

namespace vorpa {

void InstallStopSignals();
// Whether a stop signal came.
bool StopRequested();

// Marks the time the console waits for an answer line.
class WaitingForAnswer {
 public:
  WaitingForAnswer();
  ~WaitingForAnswer();
  WaitingForAnswer(const WaitingForAnswer&) = delete;
  WaitingForAnswer& operator=(const WaitingForAnswer&) = delete;
};

}  // namespace vorpa
