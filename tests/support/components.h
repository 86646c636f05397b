#pragma once
// The components the program loads at run time (the zip engine, the
// self-extractor stub) are always built with the tests: a test that needs one
// fails when it is missing, so a broken build never passes as skipped.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scripted_host.h"

namespace vorpa::testing {

inline constexpr const char* kZipEngine = "libzipit.so";
inline constexpr const char* kSfxStub = "sfx.dll";

inline ::testing::AssertionResult ComponentBuilt(const std::string& name) {
  const std::string path = TestForm::SysDir() + name;
  if (std::filesystem::exists(path)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << name << " is not in the component folder (\"" << path
         << "\"; VORPA_SYSDIR names the folder): build it with the tests";
}

}  // namespace vorpa::testing
