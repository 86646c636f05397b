#pragma once
// How a job started from the command line ends the program.

namespace vorpa {

struct JobOutcome {
  int status = 0;            // exit status: 0 done, 1 refused, failed or cancelled
  bool endedAtOnce = false;  // the program ends without the normal quit

  static JobOutcome Quit(bool done) { return {done ? 0 : 1, false}; }
  static JobOutcome AtOnce(bool done) { return {done ? 0 : 1, true}; }
};

// Thrown where an answer deep inside a split job ends the whole program at once
// (an unusable piece size, no archive name); the command-line runner catches
// it and ends with status 1, the window takes it as the job cancelled. Those
// jobs report only true or false to the window.
struct EndAtOnce {};

}  // namespace vorpa
