#include "platform/rar/member_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/files/folder_chain.h"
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

TEST(OpenMemberFolder, MakesMissingFoldersAndNeverFollowsALink) {
  TempFolder root;
  TempFolder elsewhere;
  const FileDescriptor held = OpenChosenFolder(root.str());
  const auto open = [&](const std::string& relative, std::string& reason) {
    return OpenMemberFolder(held.get(), root.str(), MemberParts(relative), reason);
  };
  std::string reason;
  EXPECT_TRUE(open("a/b/c", reason).valid()) << reason;
  EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
  EXPECT_TRUE(open("a/b", reason).valid()) << reason;

  fs::create_directory_symlink(elsewhere.str(), root / "a/link");
  EXPECT_FALSE(open("a/link/inner", reason).valid());
  EXPECT_EQ(reason, root / "a/link" + ": is a symbolic link");
  EXPECT_TRUE(fs::is_empty(elsewhere.str()));

  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(open("file/inner", reason).valid());
  EXPECT_EQ(reason, root / "file" + ": is not a folder");
}

TEST(ApplyStoredAttributes, SetsModeWithoutSpecialBitsAndTimeButLeavesLinksAlone) {
  TempFolder root;
  const FileDescriptor folder = OpenChosenFolder(root.str());
  const std::string file = root / "tool";
  std::ofstream(file) << "x";
  constexpr int64_t kModified = 1309099426123456789;  // 2011-06-26
  ApplyStoredAttributes(folder.get(), "tool", 07755, kModified);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(info.st_mtim.tv_sec, kModified / 1000000000);
  EXPECT_EQ(info.st_mtim.tv_nsec, kModified % 1000000000);

  ApplyStoredAttributes(folder.get(), "tool", 0, 0);  // nothing recorded: nothing changes
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(info.st_mtim.tv_sec, kModified / 1000000000);

  fs::create_symlink(file, root / "link");
  ApplyStoredAttributes(folder.get(), "link", 0600, 1);
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  ASSERT_EQ(::lstat((root / "link").c_str(), &info), 0);
  EXPECT_NE(info.st_mtim.tv_sec, 0);

  ApplyStoredAttributes(folder.get(), ".", 0700, kModified);  // the folder itself
  ASSERT_EQ(::stat(root.str().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_mtim.tv_sec, kModified / 1000000000);
}

}  // namespace
}  // namespace vorpa
