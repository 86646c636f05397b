// Inputs are regular files opened without blocking; folder walks stay inside
// the tree; LongName resolves folders as the file system does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/files/file_queries.h"
#include "platform/files/folder_walk.h"
#include "platform/files/posix_file.h"
#include "tests/support/files.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Every file below folder, in the walk's order.
std::vector<std::string> FilesBelow(const std::string& folder) {
  FolderWalk walk;
  walk.AddRoot(folder);
  std::vector<std::string> files;
  for (std::vector<WalkedFile> step; walk.Next(step);) {
    for (const WalkedFile& file : step) files.push_back(file.path);
  }
  return files;
}

TEST(InputFile, RefusesAnythingButARegularFileWithoutBlocking) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  WriteText(dir / "file", "data");
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {{dir / "fifo", kNotRegularFile},
                        {"/dev/null", kNotRegularFile},
                        {dir.str(), EISDIR},
                        {dir / "missing", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    InputFile in;
    EXPECT_FALSE(in.Open(c.path));
    EXPECT_EQ(in.Error(), c.error);
  }
  EXPECT_EQ(SystemErrorText(kNotRegularFile), "not a regular file (a pipe, socket or device)");
  InputFile in;
  ASSERT_TRUE(in.Open(dir / "file"));
  char bytes[4];
  EXPECT_EQ(in.ReadAt(1, bytes, sizeof bytes), 3);
  EXPECT_EQ(std::string(bytes, 3), "ata");
}

TEST(FilesBelow, BreadthFirstInNameOrderWithoutHiddenNamesOrSpecialFiles) {
  TempFolder dir;
  fs::create_directories(dir / "tree/sub/deeper");
  fs::create_directories(dir / "tree/.hidden_folder");
  for (const char* name : {"tree/b", "tree/a", "tree/.hidden", "tree/sub/deeper/d", "tree/sub/c",
                           "tree/.hidden_folder/x"}) {
    WriteText(dir / name, "x");
  }
  ASSERT_EQ(::mkfifo((dir / "tree/pipe").c_str(), 0600), 0);
  EXPECT_EQ(FilesBelow(dir / "tree"),
            (std::vector<std::string>{dir / "tree/a", dir / "tree/b", dir / "tree/sub/c",
                                      dir / "tree/sub/deeper/d"}));
}

TEST(FilesBelow, NeverEntersALinkToAFolderAndListsALinkToAFile) {
  TempFolder dir;
  fs::create_directories(dir / "tree/sub");
  fs::create_directories(dir / "outside");
  WriteText(dir / "tree/sub/f", "x");
  WriteText(dir / "outside/secret", "x");
  // Two links to the tree itself once made the walk grow without end; a link
  // to a folder outside carried it out of the tree.
  fs::create_directory_symlink(".", dir / "tree/self");
  fs::create_directory_symlink("..", dir / "tree/sub/up");
  fs::create_directory_symlink(dir / "outside", dir / "tree/out");
  fs::create_directory_symlink("/", dir / "tree/root");
  fs::create_symlink("sub/f", dir / "tree/g");
  fs::create_symlink("missing", dir / "tree/dangling");
  EXPECT_EQ(FilesBelow(dir / "tree"),
            (std::vector<std::string>{dir / "tree/g", dir / "tree/sub/f"}));
}

// A caller repaints between steps: a folder of many files must not be one.
TEST(FolderWalk, ALargeFolderComesInShortStepsStillInNameOrder) {
  TempFolder dir;
  const size_t count = FolderWalk::kEntriesPerStep * 2 + 1;
  fs::create_directories(dir / "big/a_sub");
  WriteText(dir / "big/a_sub/inner", "x");
  std::vector<std::string> expected;
  for (size_t k = 0; k < count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%05zu", k);
    WriteText(dir / ("big/" + std::string(name)), "");
    expected.push_back(dir / ("big/" + std::string(name)));
  }
  expected.push_back(dir / "big/a_sub/inner");
  FolderWalk walk;
  walk.AddRoot(dir / "big");
  std::vector<std::string> all;
  size_t steps = 0;
  for (std::vector<WalkedFile> files; walk.Next(files); ++steps) {
    EXPECT_LE(files.size(), FolderWalk::kEntriesPerStep);
    for (const WalkedFile& file : files) all.push_back(file.path);
  }
  EXPECT_GE(steps, 4u);
  EXPECT_EQ(all, expected);
}

TEST(FilesBelow, TheChosenFolderMayItselfBeALink) {
  TempFolder dir;
  fs::create_directories(dir / "real");
  WriteText(dir / "real/f", "x");
  fs::create_directory_symlink(dir / "real", dir / "link");
  EXPECT_EQ(FilesBelow(dir / "link"), std::vector<std::string>{dir / "link/f"});
}

TEST(LongName, ResolvesFoldersAsTheFileSystemDoes) {
  TempFolder scratch;
  const std::string dir = fs::canonical(scratch.str()).string();
  fs::create_directories(dir + "/a");
  fs::create_directories(dir + "/b/c");
  WriteText(dir + "/a/f.bin", "the wrong file");
  WriteText(dir + "/b/f.bin", "the file the path names");
  fs::create_directory_symlink(dir + "/b/c", dir + "/a/link");
  fs::create_symlink("f.bin", dir + "/b/alias.bin");
  fs::create_directory(dir + "/My Dir");
  WriteText(dir + "/My Dir/Report.DOC", "x");
  struct Case {
    std::string path;
    std::string longName;
  };
  const Case cases[] = {
      {dir + "/a/link/../f.bin", dir + "/b/f.bin"},
      // A link to a file keeps its own name: pieces are named after it.
      {dir + "/b/alias.bin", dir + "/b/alias.bin"},
      {dir + "/My Dir/./Report.DOC", dir + "/My Dir/Report.DOC"},
      {dir + "/My Dir/", dir + "/My Dir"},
      {dir + "/a/link/..", dir + "/b"},
      {dir + "/nothing", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LongName(c.path), c.longName) << c.path;
}

}  // namespace
}  // namespace vorpa
