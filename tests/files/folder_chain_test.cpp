// The folder chain goes down by descriptor: it makes what is missing, refuses
// links and files on the way, and keeps writing into the folder it opened
// even when a link takes that folder's name meanwhile.

#include "platform/files/folder_chain.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/files/posix_file.h"
#include "tests/support/files.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using namespace testing;

TEST(OpenFolderBelow, MakesMissingFoldersAndRefusesLinksAndFilesOnTheWay) {
  TempFolder root;
  TempFolder elsewhere;
  fs::create_directory(root / "a");
  fs::create_directory_symlink(elsewhere.str(), root / "a/link");
  WriteText(root / "a/file", "x");
  const FileDescriptor held = OpenChosenFolder(root.str());
  ASSERT_TRUE(held.valid());
  struct Case {
    std::vector<std::string> parts;
    MakeMissing make;
    int error;  // 0: opened
    size_t depth;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, MakeMissing::kYes, 0, 0},
      {{"a", "b", "c"}, MakeMissing::kNo, 0, 0},  // made by the case before
      {{}, MakeMissing::kNo, 0, 0},
      {{"a", "new"}, MakeMissing::kNo, ENOENT, 1},
      {{"a", "link", "inner"}, MakeMissing::kYes, ENOTDIR, 1},
      {{"a", "file", "inner"}, MakeMissing::kYes, ENOTDIR, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts.empty() ? "" : c.parts.back() + " " + std::to_string(c.parts.size()));
    FolderChainFailure failure;
    const FileDescriptor folder = OpenFolderBelow(held.get(), c.parts, c.make, failure);
    EXPECT_EQ(folder.valid(), c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(failure.error, c.error);
      EXPECT_EQ(failure.depth, c.depth);
    }
  }
  EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
  EXPECT_FALSE(fs::exists(root / "a/new"));
  EXPECT_TRUE(fs::is_empty(elsewhere.str()));
}

TEST(OpenFolderBelow, AFolderSwappedForALinkAfterItWasOpenedTakesNoWrite) {
  TempFolder root;
  TempFolder elsewhere;
  const FileDescriptor held = OpenChosenFolder(root.str());
  FolderChainFailure failure;
  const std::vector<std::string> parts{"sub"};
  const FileDescriptor sub = OpenFolderBelow(held.get(), parts, MakeMissing::kYes, failure);
  ASSERT_TRUE(sub.valid());
  fs::rename(root / "sub", root / "moved");
  fs::create_directory_symlink(elsewhere.str(), root / "sub");

  OutputFile out;
  ASSERT_TRUE(out.CreateIn(sub.get(), "member"));
  ASSERT_TRUE(out.Write("bytes", 5));
  ASSERT_TRUE(out.Finish());
  ASSERT_TRUE(out.Commit());
  EXPECT_TRUE(fs::is_empty(elsewhere.str()));
  EXPECT_EQ(ReadText(root / "moved/member"), "bytes");
  // Going down again from the chosen folder meets the link and stops there.
  EXPECT_FALSE(OpenFolderBelow(held.get(), parts, MakeMissing::kYes, failure).valid());
  EXPECT_EQ(failure.error, ENOTDIR);
}

TEST(InputFile, OpenInDoesNotFollowALink) {
  TempFolder root;
  WriteText(root / "file", "data");
  fs::create_symlink(root / "file", root / "link");
  const FileDescriptor folder = OpenChosenFolder(root.str());
  InputFile in;
  EXPECT_TRUE(in.OpenIn(folder.get(), "file"));
  EXPECT_FALSE(in.OpenIn(folder.get(), "link"));
  EXPECT_EQ(in.Error(), ELOOP);
}

}  // namespace
}  // namespace vorpa
