#include "platform/rar/member_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(SafeMemberPath, KeepsNamesBelowTheFolderAndRefusesTheRest) {
  struct Case {
    const char* stored;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"a.txt", "a.txt"},
      {"sub/deeper/c.txt", "sub/deeper/c.txt"},
      {"sub\\back.txt", "sub\\back.txt"},  // a backslash is part of a Linux name
      {"./a//b/./c", "a/b/c"},
      {"dir/", "dir"},
      {"a..b/..c", "a..b/..c"},
      {"c", "c"},
      {"", nullptr},
      {".", nullptr},
      {"./", nullptr},
      {"/etc/passwd", nullptr},
      {"\\windows\\x", "\\windows\\x"},
      {"../up.txt", nullptr},
      {"ok/../../x.txt", nullptr},
      {"ok/..", nullptr},
      {"ok\\..\\..\\x", "ok\\..\\..\\x"},
      {"c:notes.txt", "c:notes.txt"},  // no drive prefixes on Linux
      {"c:/drive.txt", "c:/drive.txt"},
      {"c:/../x", nullptr},
  };
  for (const Case& c : cases) {
    const auto result = SafeMemberPath(c.stored);
    if (c.expected == nullptr) {
      EXPECT_FALSE(result.has_value()) << c.stored << " -> " << result.value_or("");
    } else {
      EXPECT_EQ(result.value_or("<refused>"), c.expected) << c.stored;
    }
  }
}

TEST(MakeFoldersBelow, MakesMissingFoldersAndNeverFollowsALink) {
  TempFolder root;
  TempFolder elsewhere;
  std::string reason;
  ASSERT_TRUE(MakeFoldersBelow(root.str(), "a/b/c", reason)) << reason;
  EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
  EXPECT_TRUE(MakeFoldersBelow(root.str() + "/", "a/b", reason)) << reason;

  fs::create_directory_symlink(elsewhere.str(), root / "link");
  EXPECT_FALSE(MakeFoldersBelow(root.str(), "link/inner", reason));
  EXPECT_NE(reason.find("symbolic link"), std::string::npos) << reason;
  EXPECT_TRUE(fs::is_empty(elsewhere.str()));

  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(MakeFoldersBelow(root.str(), "file/inner", reason));
  EXPECT_NE(reason.find("not a folder"), std::string::npos) << reason;
}

TEST(ApplyStoredAttributes, SetsModeWithoutSpecialBitsAndTimeButLeavesLinksAlone) {
  TempFolder root;
  const std::string file = root / "tool";
  std::ofstream(file) << "x";
  constexpr int64_t kModified = 1309099426123456789;  // 2011-06-26
  ApplyStoredAttributes(file, 07755, kModified);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(info.st_mtim.tv_sec, kModified / 1000000000);
  EXPECT_EQ(info.st_mtim.tv_nsec, kModified % 1000000000);

  ApplyStoredAttributes(file, 0, 0);  // nothing recorded: nothing changes
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(info.st_mtim.tv_sec, kModified / 1000000000);

  fs::create_symlink(file, root / "link");
  ApplyStoredAttributes(root / "link", 0600, 1);
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  ASSERT_EQ(::lstat((root / "link").c_str(), &info), 0);
  EXPECT_NE(info.st_mtim.tv_sec, 0);
}

}  // namespace
}  // namespace vorpa
