// Gathering files into the work list, its duplicate rules and its totals.

#include "core/work_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/utility.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::TestForm;
using testing::WriteText;

TEST(WorkList, NamesThatDifferOnlyInCaseAreTwoFilesAndTwoEntries) {
  TempFolder dir;
  WriteText(dir / "A.TXT", "12345");
  WriteText(dir / "a.txt", "12");
  TestForm t;
  Lista1_OLEDragDrop(t.form, {dir / "A.TXT"});
  Lista1_OLEDragDrop(t.form, {dir / "a.txt", dir / "A.TXT"});
  EXPECT_EQ(t.form.Lista1, (std::vector<std::string>{dir / "A.TXT", dir / "a.txt"}));
  EXPECT_EQ(t.form.lbl_cuantos, ThousandsText(2));
  EXPECT_EQ(t.form.lbl_size, "7 bytes");

  // +Files compares the same way: what is listed is not listed again.
  t.host.files = {dir / "a.txt", dir / "A.TXT", std::nullopt};
  morefiles_Click(t.form);
  morefiles_Click(t.form);
  morefiles_Click(t.form);
  EXPECT_EQ(t.form.Lista1, (std::vector<std::string>{dir / "A.TXT", dir / "a.txt"}));
  EXPECT_TRUE(t.form.CheckPack.checked);
  EXPECT_FALSE(t.form.CheckPack.enabled);
  EXPECT_EQ(t.form.lbl_cuantos, ThousandsText(2));
}

TEST(WorkList, DroppedFoldersAreWalkedBreadthFirstEachFileOnce) {
  TempFolder dir;
  fs::create_directories(dir / "tree/sub/deeper");
  WriteText(dir / "tree/b", "x");
  WriteText(dir / "tree/sub/deeper/d", "x");
  WriteText(dir / "tree/sub/c", "x");
  WriteText(dir / "tree/a", "x");
  WriteText(dir / "loose", "x");
  fs::create_directory_symlink(dir / "tree", dir / "tree/sub/loop");
  fs::create_directory_symlink(".", dir / "tree/self");
  TestForm t;
  // The folder twice, once in another case, a file of it, and a loose file.
  Lista1_OLEDragDrop(t.form, {dir / "tree", dir / "tree/a", dir / "TREE", dir / "loose"});
  EXPECT_EQ(t.form.Lista1,
            (std::vector<std::string>{dir / "tree/a", dir / "loose", dir / "tree/b",
                                      dir / "tree/sub/c", dir / "tree/sub/deeper/d"}));
  EXPECT_TRUE(t.form.Lista2.empty());
  EXPECT_TRUE(t.form.FraMasEnabled);
  EXPECT_TRUE(t.form.Lista1Enabled);
}

TEST(WorkList, DirsAddOnlyWhatIsNotListedAndRemovalTakesTheSelectedEntry) {
  TempFolder dir;
  fs::create_directories(dir / "tree");
  WriteText(dir / "tree/a", "abc");
  WriteText(dir / "tree/b", "de");
  TestForm t;
  t.form.Lista1 = {dir / "tree/b"};
  t.host.folders = {dir / "tree", std::string()};
  moredirs_Click(t.form);
  moredirs_Click(t.form);  // a cancelled dialog changes nothing
  EXPECT_EQ(t.form.Lista1, (std::vector<std::string>{dir / "tree/b", dir / "tree/a"}));
  EXPECT_EQ(t.form.lbl_size, "5 bytes");

  Lista1_DblClick(t.form, -1);
  EXPECT_EQ(t.form.Lista1.size(), 2U);
  Lista1_DblClick(t.form, 0);
  EXPECT_EQ(t.form.Lista1, std::vector<std::string>{dir / "tree/a"});
  Lista1_DblClick(t.form, 0);
  EXPECT_EQ(t.form.lbl_cuantos, "0");
  EXPECT_EQ(t.form.lbl_size, "0");
}

TEST(WorkList, TotalsAddUpBeyondFourGigabytes) {
  TempFolder dir;
  for (const char* name : {"a", "b"}) {
    WriteText(dir / name, "");
    fs::resize_file(dir / name, uintmax_t{3} << 30);
  }
  TestForm t;
  Lista1_OLEDragDrop(t.form, {dir / "a", dir / "b"});
  EXPECT_EQ(t.form.lbl_size, "6.00 GB");
}

}  // namespace
}  // namespace vorpa
