// The one output scheme: nothing under a visible name before Commit, final
// names of up to 255 bytes, no replacing when told not to, and the hidden
// names of dead writers removed by the next writer in that folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/files/file_moves.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "platform/files/whole_file.h"
#include "tests/support/files.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Each case runs with unnamed files and with the hidden names of a file
// system without them.
class OutputFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { OutputFile::UseNamedTemporaries(GetParam()); }
  void TearDown() override { OutputFile::UseNamedTemporaries(false); }
};

INSTANTIATE_TEST_SUITE_P(Naming, OutputFileTest, ::testing::Values(false, true),
                         [](const auto& naming) { return naming.param ? "Hidden" : "Unnamed"; });

bool WriteWhole(OutputFile& out, const std::string& path, const std::string& text,
                Replace replace = Replace::kYes) {
  return out.Create(path) && out.Write(text.data(), text.size()) && out.Finish() &&
         out.Commit(replace);
}

TEST_P(OutputFileTest, NamesUpTo255BytesWorkAndLongerAreRefusedAtOnce) {
  TempFolder dir;
  for (size_t length : {250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = dir / std::string(length, 'n');
    OutputFile first;
    ASSERT_TRUE(WriteWhole(first, path, "old")) << first.ErrorText();
    OutputFile second;
    ASSERT_TRUE(WriteWhole(second, path, "new")) << second.ErrorText();
    EXPECT_EQ(ReadText(path), "new");
  }
  EXPECT_EQ(Names(dir.str()).size(), 2u);
  OutputFile tooLong;
  EXPECT_FALSE(tooLong.Create(dir / std::string(256, 'n')));
  EXPECT_EQ(tooLong.ErrorText(), SystemErrorText(ENAMETOOLONG));
}

TEST_P(OutputFileTest, NothingUnderTheFinalNameUntilCommitAndNothingLeftByDiscard) {
  TempFolder dir;
  OutputFile out;
  ASSERT_TRUE(out.Create(dir / "f"));
  ASSERT_TRUE(out.Write("abc", 3));
  ASSERT_TRUE(out.Finish());
  EXPECT_FALSE(fs::exists(dir / "f"));
  // An unnamed file shows no name at all while it is written.
  if (!GetParam()) {
    EXPECT_TRUE(Names(dir.str()).empty());
  }
  out.Discard();
  EXPECT_TRUE(Names(dir.str()).empty());
}

TEST_P(OutputFileTest, ManyFilesStreamTogetherAndCommitInAnyOrder) {
  TempFolder dir;
  std::vector<std::unique_ptr<OutputFile>> files;
  for (int k = 0; k < 5; ++k) {
    files.push_back(std::make_unique<OutputFile>());
    ASSERT_TRUE(files.back()->Create(dir / std::to_string(k)));
    const std::string text(100, static_cast<char>('a' + k));
    ASSERT_TRUE(files.back()->Write(text.data(), text.size()));
    ASSERT_TRUE(files.back()->Close());
  }
  for (int k = 4; k >= 0; --k) {
    ASSERT_TRUE(files[k]->SyncToDisk());
    ASSERT_TRUE(files[k]->Commit());
  }
  EXPECT_EQ(Names(dir.str()), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(ReadText(dir / "3"), std::string(100, 'd'));
}

TEST_P(OutputFileTest, ReplaceNoKeepsWhatIsThere) {
  TempFolder dir;
  WriteText(dir / "f", "mine");
  OutputFile out;
  EXPECT_FALSE(WriteWhole(out, dir / "f", "theirs", Replace::kNo));
  EXPECT_EQ(out.ErrorText(), SystemErrorText(EEXIST));
  out.Discard();
  EXPECT_EQ(ReadText(dir / "f"), "mine");
  EXPECT_EQ(Names(dir.str()), std::vector<std::string>{"f"});
}

TEST_P(OutputFileTest, CreateInWritesBelowAnOpenFolderWithItsMode) {
  TempFolder dir;
  fs::create_directory(dir / "sub");
  const FileDescriptor folder(::open((dir / "sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  OutputFile out;
  ASSERT_TRUE(out.CreateIn(folder.get(), "m.txt", 0600));
  ASSERT_TRUE(out.Write("x", 1) && out.SetModifiedTime(1000000000) && out.Finish());
  ASSERT_TRUE(out.Commit(Replace::kNo));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "sub/m.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_mtime, 1000000000);
}

TEST_P(OutputFileTest, WholeFilesReplaceWithTheirModeOrLeaveNothing) {
  TempFolder dir;
  const mode_t umask = ::umask(022);
  WriteText(dir / "old", "old bytes");
  EXPECT_EQ(WriteWholeFile(dir / "old", "new", 0666), 0);
  EXPECT_EQ(WriteWholeFile(dir / "tool", "run", 0775, ModeBits::kExact), 0);
  EXPECT_EQ(WriteWholeFile(dir / "missing/f", "x"), ENOENT);
  ::umask(umask);
  EXPECT_EQ(ReadText(dir / "old"), "new");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat((dir / "tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0775u);
  EXPECT_EQ(Names(dir.str()), (std::vector<std::string>{"old", "tool"}));
}

TEST(MoveWithoutReplacing, MovesBetweenOpenFoldersButNeverOntoATakenName) {
  TempFolder dir;
  fs::create_directory(dir / "a");
  fs::create_directory(dir / "b");
  WriteText(dir / "a/f", "mine");
  WriteText(dir / "b/taken", "theirs");
  fs::create_symlink(dir / "nowhere", dir / "b/dangling");
  const FileDescriptor a(::open((dir / "a").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const FileDescriptor b(::open((dir / "b").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_EQ(MoveWithoutReplacing(a.get(), "f", b.get(), "taken"), EEXIST);
  EXPECT_EQ(MoveWithoutReplacing(a.get(), "f", b.get(), "dangling"), EEXIST);
  EXPECT_EQ(MoveWithoutReplacing(a.get(), "f", b.get(), "g"), 0);
  EXPECT_EQ(ReadText(dir / "b/taken"), "theirs");
  EXPECT_EQ(ReadText(dir / "b/g"), "mine");
  EXPECT_FALSE(fs::exists(dir / "a/f"));
}

TEST(OutputFile, HiddenNamesOfDeadWritersAreRemovedByTheNextWriter) {
  TempFolder dir;
  // A dead writer's file, a live writer's file (our parent), and a user's file.
  const std::string dead = dir / ".vorpa.999999999.0.part";
  const std::string live = dir / (".vorpa." + std::to_string(::getppid()) + ".3.part");
  const std::string users = dir / ".vorpa.notes.part";
  for (const std::string& path : {dead, live, users}) WriteText(path, "x");
  OutputFile out;
  ASSERT_TRUE(out.Create(dir / "f"));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(users));
}

TEST(OutputFile, CreateNamedGivesALibraryAShortPathToWrite) {
  TempFolder dir;
  const std::string final = dir / std::string(255, 'r');
  OutputFile out;
  ASSERT_TRUE(out.CreateNamed(final));
  ASSERT_LT(FileNameOf(out.TempPath()).size(), 40u);
  WriteText(out.TempPath(), "from the library");
  ASSERT_TRUE(out.Finish() && out.Commit());
  EXPECT_EQ(ReadText(final), "from the library");
  EXPECT_EQ(Names(dir.str()).size(), 1u);
}

}  // namespace
}  // namespace vorpa
