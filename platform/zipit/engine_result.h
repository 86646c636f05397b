#pragma once
// What became of one engine call: done, or the reason it was not, which
// LastFailure hands to the caller (with errno for a system error, so that a
// full disk is told as the system tells it).

#include "platform/zipit/zipit.h"

namespace vorpa::zipit {

struct EngineResult {
  ZipitFailure failure = kZipitNoFailure;
  int systemError = 0;
  bool ok() const { return failure == kZipitNoFailure; }
  static EngineResult System(int error) { return {kZipitSystemError, error}; }
};

}  // namespace vorpa::zipit
