// The utility module's texts and file helpers.

#include "core/utility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

using testing::TempFolder;

// A backslash is part of a Linux file name: a\b.zip must not be cut as b.zip.
TEST(PathPieces, OnlySlashSeparates) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  };
  const Case cases[] = {
      {"c:\\a\\b.txt", "c:\\a\\b.txt", ""},
      {"dir/we\\ird.bin.000", "we\\ird.bin.000", "dir/"},
      {"b.txt", "b.txt", ""},
      {"/home/u/b.txt", "b.txt", "/home/u/"},
      {"/home/u\\odd/b", "b", "/home/u\\odd/"},
      {"/", "", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
  }
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(TrimAtNull(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(Trim("  \t5 MB "), "\t5 MB");  // spaces only
  EXPECT_EQ(Trim("   "), "");
}

TEST(SizeText, ThreeSignificantDigits) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 bytes"},       {999, "999 bytes"},      {1000, "0.98 KB"},   {1536, "1.50 KB"},
      {10240, "10.0 KB"},   {102400, "100 KB"},      {1022976, "999 KB"}, {1022977, "0.98 MB"},
      {1048576, "1.00 MB"}, {3221225472, "3.00 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(ShortNumberText(100.5), "100");
  EXPECT_EQ(ShortNumberText(101.5), "102");
}

TEST(ThousandsText, GroupsOfThree) {
  EXPECT_EQ(ThousandsText(int64_t{1234}), "1,234 ");
  EXPECT_EQ(ThousandsText(int64_t{7}), "7 ");
  EXPECT_EQ(ThousandsText(int64_t{1000000}), "1,000,000 ");
  EXPECT_EQ(ThousandsText(int64_t{0}), " ");
  EXPECT_EQ(ThousandsText("abc"), "0 ");
}

TEST(IsWritableFolder, ProbesWithoutTouchingUserFiles) {
  TempFolder dir;
  std::ofstream(dir / "hola.bkr") << "mine";
  EXPECT_TRUE(IsWritableFolder(dir.str()));
  EXPECT_TRUE(std::filesystem::exists(dir / "hola.bkr"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.str()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(IsWritableFolder(dir / "missing"));
  EXPECT_FALSE(IsWritableFolder(dir / "hola.bkr"));
  EXPECT_FALSE(IsWritableFolder("/proc"));
}

TEST(FileHelpers, ExistsDelete) {
  TempFolder dir;
  std::ofstream(dir / "f") << "x";
  EXPECT_TRUE(FileExists(dir / "f"));
  EXPECT_FALSE(FileExists(dir.str()));
  EXPECT_TRUE(DeleteIfExists(dir / "f"));
  EXPECT_FALSE(FileExists(dir / "f"));
  EXPECT_TRUE(DeleteIfExists(dir / "f"));
}

TEST(ParseNumberAnswer, WholeNumbersHalvesToEven) {
  double value = 0;
  EXPECT_TRUE(ParseNumberAnswer(" 2 ", value));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(ParseNumberAnswer("2.5", value));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(ParseNumberAnswer("3.5", value));
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(ParseNumberAnswer(".5", value));
  EXPECT_EQ(value, 0);
  // Only decimal digits: "0x1" is not one megabyte, "1e2" not a hundred.
  for (const char* bad :
       {"", " ", "abc", "2x", "nan", "inf", "0x1", "1e2", "1.2.3", "-3", "+7", "."})
    EXPECT_FALSE(ParseNumberAnswer(bad, value)) << bad;
}

}  // namespace
}  // namespace vorpa
