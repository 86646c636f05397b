// A split, a pack-and-cut, a join or an extraction killed with SIGKILL at any
// point leaves no file that was not there before, except complete outputs; and a FIFO among
// the pieces is refused at once instead of hanging the join.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/zip_progress.h"
#include "join/piece_copy.h"
#include "pieces/piece_set.h"
#include "platform/files/posix_file.h"
#include "split/split_files.h"
#include "split/split_jobs.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr int32_t kPieceSize = 64 << 10;
constexpr int kPieces = 24;

// Kills its own process at the given progress step (1 = the first; 0 never).
class KillingHost : public ScriptedHost {
 public:
  explicit KillingHost(int killAt) : left_(killAt) {}
  void ShowPercent(int16_t percent) override {
    if (--left_ == 0) ::raise(SIGKILL);
    ScriptedHost::ShowPercent(percent);
  }

 private:
  int left_;
};

// The packing's progress reaches the bar as in the window.
struct KillingForm {
  explicit KillingForm(int killAt)
      : host(killAt), form(host, settings, zip, TestForm::SysDir()), zipEvents(form) {
    zip.SetEvents(&zipEvents);
  }
  KillingHost host;
  MemorySettings settings;
  vorpazip::ZipUnzip zip;
  Form1 form;
  ZipProgressHandlers zipEvents;
};

// Runs job in a child process; true when the child was killed.
bool KilledInChild(const std::function<void()>& job) {
  const pid_t child = ::fork();
  if (child == 0) {
    job();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void Split(int killAt, const std::string& source, const std::string& folder) {
  KillingForm t(killAt);
  SplitFiles(t.form, source, kPieceSize, folder, false);
}

TEST(KilledRuns, AKilledSplitLeavesNothing) {
  TempFolder dir;
  WriteBytes(dir / "src", Pattern(kPieceSize * kPieces - 7));
  fs::create_directory(dir / "out");
  // The bar shows 0 first: after the first piece, the middle one and the
  // last one; at the full bar.
  for (int killAt : {2, kPieces / 2, kPieces + 1, kPieces + 2}) {
    SCOPED_TRACE(killAt);
    ASSERT_TRUE(KilledInChild([&] { Split(killAt, dir / "src", dir / "out"); }));
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{});
  }
}

// The list job packs the file into its working archive and cuts that; the
// progress steps of a whole run tell where to kill: at the packing's first,
// amid the cut, and as the set appears.
TEST(KilledRuns, AKilledPackAndCutLeavesNothing) {
  if (!fs::exists(TestForm::SysDir() + "libzipit.so")) GTEST_SKIP() << "zip engine not built";
  TempFolder dir;
  WriteBytes(dir / "src", Pattern(kPieceSize * kPieces - 7));
  const auto packAndCut = [&](KillingForm& t, const std::string& folder) {
    t.form.Lista1 = {folder + "/src"};
    t.form.JobMode = "cortar";
    t.form.PieceSize = kPieceSize;
    return cortar_dos_Click(t.form);
  };
  fs::create_directory(dir / "trial");
  fs::copy_file(dir / "src", dir / "trial/src");
  KillingForm trial(0);
  ASSERT_TRUE(packAndCut(trial, dir / "trial"));
  const int steps = static_cast<int>(trial.host.percents.size());
  ASSERT_GT(steps, kPieces);
  fs::create_directory(dir / "out");
  fs::copy_file(dir / "src", dir / "out/src");
  WriteBytes(dir / "out/src_kel", Pattern(10));  // the user's own file
  for (int killAt : {1, steps / 2, steps - 3}) {
    SCOPED_TRACE(killAt);
    ASSERT_TRUE(KilledInChild([&] {
      KillingForm t(killAt);
      packAndCut(t, dir / "out");
    }));
    EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"src", "src_kel"}));
  }
  EXPECT_EQ(ReadBytes(dir / "out/src_kel"), Pattern(10));
}

TEST(KilledRuns, AKilledJoinLeavesNothing) {
  TempFolder dir;
  const Bytes source = Pattern(kPieceSize * kPieces - 7);
  WriteBytes(dir / "src", source);
  fs::create_directory(dir / "set");
  {
    TestForm t;
    ASSERT_TRUE(SplitFiles(t.form, dir / "src", kPieceSize, dir / "set", false));
  }
  std::vector<PieceSource> pieces;
  for (int k = 0; k < kPieces; ++k) pieces.push_back({ProPieceName(dir / "set/src", k), 0});
  fs::create_directory(dir / "out");
  // After the first piece, the middle one and the last one.
  for (int killAt : {1, kPieces / 2, kPieces}) {
    SCOPED_TRACE(killAt);
    ASSERT_TRUE(KilledInChild([&] {
      KillingForm t(killAt);
      JoinPieces(t.form, dir / "out/src", pieces, nullptr);
    }));
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{});
  }
  TestForm t;
  ASSERT_EQ(JoinPieces(t.form, dir / "out/src", pieces, nullptr), JoinOutcome::Joined);
  EXPECT_EQ(ReadBytes(dir / "out/src"), source);
}

TEST(KilledRuns, HiddenNamesLeftWhereFilesMustHaveNamesGoWithTheNextRun) {
  TempFolder dir;
  WriteBytes(dir / "src", Pattern(kPieceSize * kPieces - 7));
  WriteBytes(dir / "next", Pattern(kPieceSize + 1));
  fs::create_directory(dir / "out");
  OutputFile::UseNamedTemporaries(true);
  const bool killed = KilledInChild([&] { Split(kPieces / 2, dir / "src", dir / "out"); });
  OutputFile::UseNamedTemporaries(false);
  ASSERT_TRUE(killed);
  EXPECT_FALSE(Names(dir / "out").empty());
  // The next run is another process: this one may have seen the folder before.
  ASSERT_FALSE(KilledInChild([&] { Split(0, dir / "next", dir / "out"); }));
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"next.000", "next.001", "next.crc"}));
}

// Kills its own process as the extraction comes to member killAt (1 = the
// first): its progress event comes before the engine writes it, so all the
// members before it are written and wait for their names.
class KillingExtraction : public vorpazip::ZipUnzipEvents {
 public:
  explicit KillingExtraction(int killAt) : left_(killAt) {}
  void OnUnzipProgress(int16_t, const std::string&) override {
    if (--left_ == 0) ::raise(SIGKILL);
  }

 private:
  int left_;
};

constexpr int kMembers = 12;

std::vector<std::string> MemberNames() {
  std::vector<std::string> names;
  for (int k = 0; k < kMembers; ++k) names.push_back("m" + std::to_string(k + 10));
  return names;
}

int32_t Extract(int killAt, const std::string& archive, const std::string& folder) {
  KillingExtraction events(killAt);
  vorpazip::ZipUnzip zip;
  zip.SetEvents(&events);
  zip.SetFilename(archive);
  return zip.Extract(vorpazip::zipDefault, false, true, folder);
}

// The members of an extraction are named only after all of them reached the
// disk: a kill before then leaves none of them under its name.
TEST(KilledRuns, AKilledExtractionLeavesNoMemberUnderItsName) {
  if (!fs::exists(TestForm::SysDir() + "libzipit.so")) GTEST_SKIP() << "zip engine not built";
  TempFolder dir;
  fs::create_directory(dir / "in");
  std::vector<std::string> files;
  for (const auto& name : MemberNames()) {
    files.push_back(dir / ("in/" + name));
    WriteBytes(files.back(), Pattern(5000, static_cast<uint32_t>(files.size())));
  }
  {
    vorpazip::ZipUnzip zip;
    zip.SetFilename(dir / "a.zip");
    ASSERT_EQ(zip.Add(files, vorpazip::zipDefault, false, false, false, vorpazip::zipMax),
              kMembers);
  }
  fs::create_directory(dir / "out");
  WriteBytes(dir / "out/user", Pattern(10));
  for (int killAt : {2, kMembers}) {
    SCOPED_TRACE(killAt);
    ASSERT_TRUE(KilledInChild([&] { Extract(killAt, dir / "a.zip", dir / "out"); }));
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"user"});
  }
  EXPECT_EQ(Extract(0, dir / "a.zip", dir / "out"), kMembers);
  std::vector<std::string> expected = MemberNames();
  expected.push_back("user");
  EXPECT_EQ(Names(dir / "out"), expected);
  EXPECT_EQ(ReadBytes(dir / "out/m21"), Pattern(5000, kMembers));
}

TEST(FifoPieces, AJoinRefusesAFifoAtOnce) {
  TempFolder dir;
  WriteBytes(dir / "set.000", Pattern(100));
  ASSERT_EQ(::mkfifo((dir / "set.001").c_str(), 0600), 0);
  TestForm t;
  // Were the open to block, the alarm would end the test run.
  ::alarm(30);
  const JoinOutcome outcome =
      JoinPieces(t.form, dir / "set", {{dir / "set.000", 0}, {dir / "set.001", 0}}, nullptr);
  ::alarm(0);
  EXPECT_EQ(outcome, JoinOutcome::Failed);
  EXPECT_EQ(
      t.host.systemErrors,
      std::vector<std::string>{dir / "set.001: not a regular file (a pipe, socket or device)"});
  EXPECT_EQ(Names(dir.str()), (std::vector<std::string>{"set.000", "set.001"}));
}

}  // namespace
}  // namespace vorpa
