// Making NAME.exe from a packed archive: the layout byte for byte, the name,
// the report, and what is kept when something is missing or fails.

#include "split/sfx_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>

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
    WriteBytes(dir / "report.doc.zip", {80, 75, 3, 4, 9, 9});
    t.form.Lista1 = {dir / "report.doc"};
  }
  TempFolder sysdir;
  TempFolder dir;
  TestForm t;
};

TEST(SelfExtractor, TheStubTurnedBackThenTheArchiveUnchanged) {
  Scene s;
  EXPECT_TRUE(HasSfxStub(s.t.form));
  ASSERT_TRUE(BuildSelfExtractor(s.t.form, s.dir / "report.doc.zip"));
  EXPECT_EQ(ReadBytes(s.dir / "report.doc.exe"), (Bytes{4, 3, 2, 1, 80, 75, 3, 4, 9, 9}));
  EXPECT_EQ(fs::status(s.dir / "report.doc.exe").permissions(), fs::perms(0755));
  EXPECT_FALSE(fs::exists(s.dir / "report.doc.zip"));
  EXPECT_EQ(testing::Names(s.dir.str()),
            (std::vector<std::string>{"report.doc", "report.doc.exe"}));
  ASSERT_EQ(s.t.host.boxes.size(), 1u);
  std::string shown = s.dir / "report.doc.exe";
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

TEST(SelfExtractor, WithoutTheStubTheArchiveStays) {
  Scene s;
  fs::remove(s.sysdir / "sfx.dll");
  EXPECT_FALSE(HasSfxStub(s.t.form));
  EXPECT_FALSE(BuildSelfExtractor(s.t.form, s.dir / "report.doc.zip"));
  EXPECT_EQ(s.t.host.Texts(), std::vector<std::string>{"I'm sorry, but I can't find that file"});
  EXPECT_EQ(ReadBytes(s.dir / "report.doc.zip"), (Bytes{80, 75, 3, 4, 9, 9}));
  EXPECT_FALSE(fs::exists(s.dir / "report.doc.exe"));
}

TEST(SelfExtractor, AFailedWriteKeepsTheArchiveAndLeavesNothing) {
  Scene s;
  fs::create_directory(s.dir / "report.doc.exe");  // nothing can be renamed onto it
  EXPECT_FALSE(BuildSelfExtractor(s.t.form, s.dir / "report.doc.zip"));
  EXPECT_EQ(s.t.host.systemErrors.size(), 1u);
  EXPECT_EQ(s.t.host.Texts(), std::vector<std::string>{" Something was wrong !"});
  EXPECT_EQ(ReadBytes(s.dir / "report.doc.zip"), (Bytes{80, 75, 3, 4, 9, 9}));
  EXPECT_EQ(testing::Names(s.dir.str()),
            (std::vector<std::string>{"report.doc", "report.doc.exe", "report.doc.zip"}));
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
    DeleteStaleSelfExtractor(s.t.form, s.dir / "setup.exe");
    EXPECT_EQ(!fs::exists(s.dir / "setup.exe"), removed) << int(bytes[0]);
  }
  // Without the stub nothing can be told for ours.
  fs::remove(s.sysdir / "sfx.dll");
  WriteBytes(s.dir / "setup.exe", {4, 3, 2, 1, 80, 75, 3, 4});
  DeleteStaleSelfExtractor(s.t.form, s.dir / "setup.exe");
  EXPECT_TRUE(fs::exists(s.dir / "setup.exe"));
  EXPECT_TRUE(s.t.host.boxes.empty());
}

}  // namespace
}  // namespace vorpa
