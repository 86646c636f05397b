#pragma once
// Puts the misbehaving stand-in library (fake_unrar.cpp) behind the RAR helper
// for the life of the object, with a short silence limit so that a hang is
// seen soon, and a start-up limit of its own, long enough for a helper built
// with sanitizers to start on a loaded machine.

#include <stdlib.h>

#include <chrono>
#include <string>

#include "platform/rar/rar_archive.h"

namespace vorpa::testing {

class FakeUnrarScope {
 public:
  FakeUnrarScope() {
    SetUnrarLibraryName(VORPA_FAKE_UNRAR_LIB);
    SetRarHelperSilenceLimit(std::chrono::seconds(3));
    SetRarHelperStartLimit(std::chrono::minutes(2));
  }
  ~FakeUnrarScope() {
    ::unsetenv("VORPA_FAKE_UNRAR");
    ::unsetenv("VORPA_FAKE_UNRAR_NAME");
    SetRarHelperSilenceLimit(std::chrono::seconds(60));
    SetRarHelperStartLimit(std::chrono::seconds(60));
    SetUnrarLibraryName("");
  }
  FakeUnrarScope(const FakeUnrarScope&) = delete;
  FakeUnrarScope& operator=(const FakeUnrarScope&) = delete;

  // "crash", "killed", "hang", "wait:PATH", "slow-start", "slow-solid", or ""
  // for a library that behaves.
  void Behave(const std::string& behaviour) { ::setenv("VORPA_FAKE_UNRAR", behaviour.c_str(), 1); }
  // The member's stored name ("big.bin" by default).
  void NameMember(const std::string& name) { ::setenv("VORPA_FAKE_UNRAR_NAME", name.c_str(), 1); }
};

}  // namespace vorpa::testing
