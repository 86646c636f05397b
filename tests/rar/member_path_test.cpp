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
      {"sub\\back.txt", "sub/back.txt"},
      {"./a//b/./c", "a/b/c"},
      {"dir/", "dir"},
      {"a..b/..c", "a..b/..c"},
      {"c", "c"},
      {"", nullptr},
      {".", nullptr},
      {"./", nullptr},
      {"/etc/passwd", nullptr},
      {"\\windows\\x", nullptr},
      {"../up.txt", nullptr},
      {"ok/../../x.txt", nullptr},
      {"ok/..", nullptr},
      {"ok\\..\\..\\x", nullptr},
      {"c:/drive.txt", nullptr},
      {"C:drive.txt", nullptr},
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

TEST(ClearSpecialModeBits, DropsSetuidSetgidAndSticky) {
  TempFolder root;
  const std::string file = root / "tool";
  std::ofstream(file) << "x";
  ASSERT_EQ(::chmod(file.c_str(), 07755), 0);
  ClearSpecialModeBits(file);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
}

}  // namespace
}  // namespace vorpa
