#pragma once
// A scratch folder per test, and real archives made by Info-ZIP zip and by
// Python's zipfile inside it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vorpazip::testing {

class ArchiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorpazip-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(Path(name), error));
  }

  // Runs a shell command inside the scratch folder.
  void Shell(const std::string& command) const {
    const std::string line = "cd '" + dir_.string() + "' && " + command;
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
  }
  // Runs a Python script inside the scratch folder (zipfile is imported).
  void Python(const std::string& script) const {
    Write("script.py", "import zipfile, sys, io, os\n" + script);
    Shell("python3 script.py && rm script.py");
  }

  std::filesystem::path dir_;
};

}  // namespace vorpazip::testing
