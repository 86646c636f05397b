// Making NAME.exe from a packed archive: the layout byte for byte, the name,
// the report, and what is kept when something is missing or fails.

#include "split/sfx_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <optional>

#include "core/utility.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::TestForm;
using testing::WriteBytes;

struct Scene {
  Scene() : t("ing", sysdir.str() + "/") {
    WriteBytes(sysdir / "sfx.dll", {1, 2, 3, 4});
    WriteBytes(dir / "report.doc", Bytes(1500, 7));
    // The packed archive: a working file of the job's, outside the folder.
    WriteBytes(sysdir / "packed", {80, 75, 3, 4, 9, 9});
  }
  bool Build() {
    return BuildSelfExtractor(t.form.Jobs(), sysdir / "packed", dir / "report.doc.zip", 1, 1500);
  }
  TempFolder sysdir;
  TempFolder dir;
  TestForm t;
};

TEST(SelfExtractor, TheStubTurnedBackThenTheArchiveUnchanged) {
  Scene s;
  EXPECT_TRUE(HasSfxStub(s.t.form.Jobs()));
  ASSERT_TRUE(s.Build());
  EXPECT_EQ(ReadBytes(s.dir / "report.doc.exe"), (Bytes{4, 3, 2, 1, 80, 75, 3, 4, 9, 9}));
  EXPECT_EQ(fs::status(s.dir / "report.doc.exe").permissions(), fs::perms(0755));
  EXPECT_EQ(testing::Names(s.dir.str()),
            (std::vector<std::string>{"report.doc", "report.doc.exe"}));
  ASSERT_EQ(s.t.host.boxes.size(), 1u);
  // The path as it is on disk, not in capitals: a path that does not exist.
  const std::string shown = s.dir / "report.doc.exe";
  EXPECT_EQ(
      s.t.host.boxes[0].text,
      "File was created " + shown + " !\r\n\r\nIt have 1 files with a sum of " + SizeText(1500));
  EXPECT_EQ(s.t.host.boxes[0].style, DecodeBoxStyle(vbInformation));
  EXPECT_EQ(s.t.host.boxes[0].title, " Vorpa Pro 3");
}

TEST(SelfExtractor, Names) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/report.doc.zip", "/d/report.doc.exe"},
      {"/d/backup.rar", "/d/backup.exe"},
      {"/d/tool.EXE", "/d/tool.EXE"},
      {"/d/name", "/d/name.exe"},
      {"/d/a.b", "/d/a.b.exe"},
  };
  for (const auto& [archive, exe] : cases) EXPECT_EQ(SelfExtractorName(archive), exe) << archive;
}

TEST(SelfExtractor, WithoutTheStubNothingIsMade) {
  Scene s;
  fs::remove(s.sysdir / "sfx.dll");
  EXPECT_FALSE(HasSfxStub(s.t.form.Jobs()));
  EXPECT_FALSE(s.Build());
  EXPECT_EQ(s.t.host.Texts(), std::vector<std::string>{"I'm sorry, but I can't find that file"});
  EXPECT_EQ(testing::Names(s.dir.str()), std::vector<std::string>{"report.doc"});
}

TEST(SelfExtractor, AFailedWriteLeavesNothing) {
  Scene s;
  fs::remove(s.sysdir / "packed");
  EXPECT_FALSE(s.Build());
  EXPECT_EQ(s.t.host.systemErrors.size(), 1u);
  EXPECT_EQ(s.t.host.Texts(), std::vector<std::string>{" Something was wrong !"});
  EXPECT_EQ(testing::Names(s.dir.str()), std::vector<std::string>{"report.doc"});
}

// A program of the user's at NAME.exe is replaced only on Yes; on No, or when
// a folder holds the name, the new one takes a free name.
TEST(SelfExtractor, AUsersFileAtTheNameIsReplacedOnlyOnYes) {
  struct Case {
    const char* what;
    bool folder;
    std::optional<BoxAnswer> answer;
    const char* made;
  };
  const Case cases[] = {
      {"Yes", false, BoxAnswer::Yes, "report.doc.exe"},
      {"No", false, BoxAnswer::No, "report.doc (2).exe"},
      {"no answer", false, std::nullopt, "report.doc (2).exe"},
      {"a folder", true, std::nullopt, "report.doc (2).exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    if (c.folder) {
      fs::create_directory(s.dir / "report.doc.exe");
    } else {
      WriteBytes(s.dir / "report.doc.exe", {77, 90});
    }
    s.t.host.answers = {c.answer};
    ASSERT_TRUE(s.Build());
    EXPECT_EQ(ReadBytes(s.dir / c.made), (Bytes{4, 3, 2, 1, 80, 75, 3, 4, 9, 9}));
    if (std::string(c.made) != "report.doc.exe" && !c.folder) {
      EXPECT_EQ(ReadBytes(s.dir / "report.doc.exe"), (Bytes{77, 90}));
    }
    EXPECT_EQ(s.t.host.boxes.size(), c.folder ? 1u : 2u);
    const std::string shown = s.dir / c.made;
    EXPECT_NE(s.t.host.boxes.back().text.find(shown), std::string::npos);
  }
}

// Before a split, only a self-extractor of ours left at NAME.exe goes.
TEST(SelfExtractor, AStaleOneOfOursIsRemovedAnythingElseStays) {
  Scene s;
  const std::pair<Bytes, bool> cases[] = {
      {{4, 3, 2, 1, 80, 75, 3, 4}, true},  // the stub turned back, then an archive
      {{77, 90, 144, 0, 3, 0}, false},     // a program of the user's
      {{4, 3, 2}, false},                  // shorter than the stub
  };
  for (const auto& [bytes, removed] : cases) {
    WriteBytes(s.dir / "setup.exe", bytes);
    DeleteStaleSelfExtractor(s.t.form.Jobs(), s.dir / "setup.exe");
    EXPECT_EQ(!fs::exists(s.dir / "setup.exe"), removed) << int(bytes[0]);
  }
  // Without the stub nothing can be told for ours.
  fs::remove(s.sysdir / "sfx.dll");
  WriteBytes(s.dir / "setup.exe", {4, 3, 2, 1, 80, 75, 3, 4});
  DeleteStaleSelfExtractor(s.t.form.Jobs(), s.dir / "setup.exe");
  EXPECT_TRUE(fs::exists(s.dir / "setup.exe"));
  EXPECT_TRUE(s.t.host.boxes.empty());
}

}  // namespace
}  // namespace vorpa
