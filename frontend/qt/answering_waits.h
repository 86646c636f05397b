#pragma once
// A job runs on the window's thread and lets the window paint between two of
// its steps; a step that waits for the disk (the final fsync of a piece of
// 2000 MB takes most of a second, longer on a slow stick) would freeze it.
// While a job runs, those waits run on a worker thread and the window keeps
// painting and answering until they return, exactly as it does between two
// progress reports: the job's controls stay disabled, so nothing it handles
// meanwhile starts a second job, and a close waits for the job's end.

namespace vorpa {

// For its life, the long system calls that the job itself makes on the
// window's thread hand over to a worker thread. Those made by whatever the
// window handles meanwhile (a timer, a key, a modal box's own loop), or by
// another thread, run where they are called, as they would without it: a
// handler is never re-entered from inside itself. Scopes nest; only the
// outermost counts.
class AnsweringWaits {
 public:
  AnsweringWaits();
  ~AnsweringWaits();
  AnsweringWaits(const AnsweringWaits&) = delete;
  AnsweringWaits& operator=(const AnsweringWaits&) = delete;
};

// Marks a turn of the event loop taken on a job's behalf: what the window
// handles inside it is not the job.
class EventTurn {
 public:
  EventTurn();
  ~EventTurn();
  EventTurn(const EventTurn&) = delete;
  EventTurn& operator=(const EventTurn&) = delete;
};

}  // namespace vorpa
