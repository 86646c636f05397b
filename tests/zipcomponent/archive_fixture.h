#pragma once
// A scratch folder per test, and real archives made by Info-ZIP zip and by
// Python's zipfile inside it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace vorpazip::testing {

class ArchiveFixture : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_ / name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    vorpa::testing::WriteText(Path(name), bytes);
  }
  std::string ReadBytes(const std::string& name) const {
    return vorpa::testing::ReadText(Path(name));
  }
  bool Exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(Path(name), error));
  }

  // Runs a shell command inside the scratch folder.
  void Shell(const std::string& command) const {
    const std::string line = "cd '" + folder_.str() + "' && " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
  // Runs a Python script inside the scratch folder (zipfile is imported).
  void Python(const std::string& script) const {
    Write("script.py", "import zipfile, sys, io, os\n" + script);
    Shell("python3 script.py && rm script.py");
  }

  vorpa::testing::TempFolder folder_;
};

}  // namespace vorpazip::testing
