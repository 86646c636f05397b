#pragma once
// Stopping a running job at the user's request. A job checks at its progress
// steps and unwinds with JobCancelled: its outputs have no name until they are
// published, so unwinding drops the item in progress with nothing left behind.

#include <cstdint>

#include "core/job_context.h"

namespace vorpa {

struct JobCancelled {
  // Complete files the job wrote and keeps (the members extracted before the
  // stop); a job whose output is one whole (a piece set, an archive, a joined
  // file) keeps none.
  int64_t kept = 0;
};

// Throws JobCancelled when the user asked to stop, keeping kept files.
inline void StopIfCancelled(Host& host, int64_t kept = 0) {
  if (host.CancelRequested()) throw JobCancelled{kept};
}

// Tells the user that the job stopped, and how many complete files it kept.
void TellJobCancelled(const JobContext& jobs, const JobCancelled& cancelled);

}  // namespace vorpa
