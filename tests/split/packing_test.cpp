// Packing straight into pieces: the set is the one a whole archive cut by
// SplitFiles would be, whatever the piece size, and a full disk leaves
// nothing.

#include "split/packing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/job_cancel.h"
#include "core/zip_progress.h"
#include "tests/support/components.h"
#include "tests/support/failing_file.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Text that deflates to about half.
Bytes Digits(size_t size) {
  Bytes bytes = Pattern(size, 9);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>("0123456789abcdef"[b % 16]);
  return bytes;
}

struct Member {
  const char* name;
  Bytes bytes;
};

std::vector<std::string> Place(const std::string& folder, const std::vector<Member>& members) {
  fs::create_directories(folder);
  std::vector<std::string> files;
  for (const Member& m : members) {
    files.push_back(folder + "/" + m.name);
    WriteBytes(files.back(), m.bytes);
  }
  return files;
}

TEST(PackAndCut, ThePiecesAreThoseOfTheWholeArchiveCut) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  struct Case {
    const char* what;
    int32_t pieceSize;
    std::vector<Member> members;
  };
  const std::vector<Case> cases = {
      {"headers in one piece, data in the next",
       1024,
       {{"a", Pattern(2048, 1)}, {"b", Pattern(2048, 2)}, {"c", Pattern(2048, 3)}}},
      {"pieces smaller than a header", 16, {{"a", Pattern(2048, 4)}, {"b", Digits(300)}}},
      {"a header rewritten pieces behind its data",
       64 << 10,
       {{"big", Pattern(3 << 20, 5)}, {"text", Digits(200000)}, {"tail", Pattern(70000, 6)}}},
      {"deflated members", 4096, {{"t1", Digits(50000)}, {"t2", Digits(9000)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const auto files = Place(dir / "src", c.members);
    fs::create_directory(dir / "streamed");
    fs::create_directory(dir / "cut");
    TestForm t;
    t.form.PieceSize = c.pieceSize;
    Packing packing;
    ASSERT_TRUE(PackAndCut(t.form.Jobs(), files, t.form.PieceSize, dir / "streamed/set_kel",
                           dir / "streamed", packing, true));
    EXPECT_EQ(packing.added, static_cast<int32_t>(files.size()));

    // The two-step route: the whole archive from the same engine call, cut.
    const Packing whole = PackFiles(t.form.Jobs(), files, dir / "set_kel", false);
    ASSERT_EQ(whole.added, static_cast<int32_t>(files.size()));
    ASSERT_TRUE(SplitFiles(t.form.Jobs(), dir / "set_kel", c.pieceSize, dir / "cut", false));

    const auto names = Names(dir / "cut");
    ASSERT_GT(names.size(), 2u);
    ASSERT_EQ(Names(dir / "streamed"), names);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      EXPECT_EQ(ReadBytes(dir / ("streamed/" + name)), ReadBytes(dir / ("cut/" + name)));
    }
    EXPECT_EQ(t.host.systemErrors, std::vector<std::string>{});
  }
}

// The disk fills in the first piece, amid the set, and at its last bytes:
// the system's reason under the archive's name, and nothing left.
TEST(PackAndCut, AFullDiskIsToldAndLeavesNothing) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  const auto files = Place(dir / "src", {{"a", Pattern(600000, 7)}, {"b", Digits(100000)}});
  for (int64_t budget : {int64_t{0}, int64_t{300000}, int64_t{640000}}) {
    SCOPED_TRACE(budget);
    fs::create_directory(dir / "out");
    TestForm t("ing");
    t.form.PieceSize = 100000;
    const auto left = std::make_shared<int64_t>(budget);
    Packing packing;
    EXPECT_FALSE(PackAndCut(t.form.Jobs(), files, t.form.PieceSize, dir / "out/a_kel", dir / "out",
                            packing, true,
                            [left] { return std::make_unique<FailingOutputFile>(left); }));
    EXPECT_EQ(packing.writeError, ENOSPC);
    EXPECT_EQ(t.host.systemErrors,
              std::vector<std::string>{dir / "out/a_kel: No space left on device"});
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{});
    fs::remove_all(dir / "out");
  }
}

// Questions spread over a run that asks count of them: the first few (between
// files), some amid the engine's work, the last ones.
std::vector<int> SpreadOver(int count) {
  std::vector<int> at = {1, 2, 3};
  for (int eighth = 1; eighth < 8; ++eighth) at.push_back(count * eighth / 8);
  at.insert(at.end(), {count - 1, count});
  return at;
}

// A form whose zip component asks its host whether to stop, as the window's does.
struct CancellableForm : TestForm {
  CancellableForm() : handlers(host) { zip.SetEvents(&handlers); }
  ZipProgressHandlers handlers;
};

// Stopped at questions all over an uninterrupted run (between files, within a
// file's compression, while the archive is written), the job leaves no piece.
TEST(PackCancel, StoppedAnywhereLeavesNoPiece) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  const auto files = Place(dir / "src", {{"big", Pattern(3 << 20, 3)}, {"text", Digits(1 << 20)}});
  int questions = 0;
  {
    CancellableForm t;
    t.form.PieceSize = 1 << 20;
    fs::create_directory(dir / "out");
    Packing packing;
    ASSERT_TRUE(PackAndCut(t.form.Jobs(), files, t.form.PieceSize, dir / "out/a_kel", dir / "out",
                           packing, true));
    questions = t.host.queries;
    fs::remove_all(dir / "out");
  }
  ASSERT_GT(questions, 8);
  for (const int n : SpreadOver(questions)) {
    SCOPED_TRACE(n);
    CancellableForm t;
    t.form.PieceSize = 1 << 20;
    t.host.cancelAtQuery = n;
    fs::create_directory(dir / "out");
    Packing packing;
    EXPECT_THROW(PackAndCut(t.form.Jobs(), files, t.form.PieceSize, dir / "out/a_kel", dir / "out",
                            packing, true),
                 JobCancelled);
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{});
    EXPECT_TRUE(t.host.boxes.empty());
    fs::remove_all(dir / "out");
  }
}

// Adding to the user's archive: stopped before it is written, the archive is
// as it was; written whole, the job is done and not called off.
TEST(PackCancel, TheUsersArchiveIsEitherAsItWasOrWhole) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  const auto first = Place(dir / "src", {{"first", Pattern(5000, 1)}});
  const auto more = Place(dir / "src", {{"big", Pattern(3 << 20, 2)}, {"text", Digits(1 << 20)}});
  int questions = 0;
  {
    CancellableForm t;
    ASSERT_TRUE(PackFiles(t.form.Jobs(), more, dir / "probe.zip", false).made());
    questions = t.host.queries;
  }
  ASSERT_GT(questions, 8);
  for (const int n : SpreadOver(questions)) {
    SCOPED_TRACE(n);
    CancellableForm t;
    const std::string archive = dir / "user.zip";
    ASSERT_TRUE(PackFiles(t.form.Jobs(), first, archive, false).made());
    const Bytes before = ReadBytes(archive);
    t.host.cancelAtQuery = t.host.queries + n;
    try {
      const Packing packing = PackFiles(t.form.Jobs(), more, archive, false);
      EXPECT_EQ(packing.added, 2);
      t.zip.SetFilename(archive);
      EXPECT_EQ(t.zip.GetEntryNum(), 3);
    } catch (const JobCancelled&) {
      EXPECT_EQ(ReadBytes(archive), before);
    }
    EXPECT_EQ(Names(dir.str()), (std::vector<std::string>{"probe.zip", "src", "user.zip"}));
    fs::remove(archive);
  }
}

// A file that does not shrink is stored in a moment and copied while the
// archive is written, into its file or into the pieces: the host hears that
// copy's bytes under the file's name, for the speed and the time left.
TEST(PackProgress, AStoredFilesCopyIsToldWithItsBytes) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  const auto files = Place(dir / "src", {{"small", Digits(1000)}, {"film", Pattern(3 << 20, 8)}});
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "packed and cut" : "packed");
    CancellableForm t;
    fs::create_directory(dir / "out");
    Packing packing;
    if (cut) {
      ASSERT_TRUE(
          PackAndCut(t.form.Jobs(), files, 1 << 20, dir / "out/a_kel", dir / "out", packing, true));
    } else {
      ASSERT_TRUE(PackFiles(t.form.Jobs(), files, dir / "out/a.zip", false).made());
    }
    int64_t lastDone = 0;
    for (const auto& report : t.host.items) {
      if (report.total == 0) continue;
      EXPECT_EQ(report.item, "film");
      EXPECT_EQ(report.total, 3 << 20);
      EXPECT_GT(report.done, lastDone);
      lastDone = report.done;
    }
    EXPECT_GT(lastDone, 0);
    fs::remove_all(dir / "out");
  }
}

}  // namespace
}  // namespace vorpa
