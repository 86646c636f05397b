// The size frame and the Split button; the states the split options lead to.

#include "split/piece_size.h"

#include <gtest/gtest.h>

#include "split/split_jobs.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

using testing::TempFolder;
using testing::TestForm;

TEST(PieceSize, SplitTurnsTheCustomTextIntoBytes) {
  struct Case {
    const char* text;
    int32_t bytes;
    const char* shownText;
    const char* unit;
    bool told = false;  // why the size was not taken
  };
  const Case cases[] = {
      {"0.5", 524288, "0.5", "MB."},
      {"2.999", 3135242, "2.99", "MB."},  // cut to two decimals first
      {"12.345", 12939428, "12.34", "MB."},
      {".5", 524288, ".5", "MB."},
      {"7.", 7340032, "7.", "MB."},
      {"1.38", 1447035, "1.38", "MB."},  // the fallback text, converted again
      {"2047.99", 2147473162, "2047.99", "MB."},
      {"0.3", 1426063, "1.38", "Mb."},  // 314,573 bytes: below the minimum
      {"0", 1426063, "1.38", "Mb."},
      {"", 1426063, "1.38", "Mb."},
      {".", 1426063, "1.38", "Mb."},
      {" >= 0.3515625  ", 1426063, "1.38", "Mb."},  // the design text
      {"2048", 1426063, "1.38", "Mb.", true},       // does not fit a piece size
      {"2048.", 1426063, "1.38", "Mb.", true},
      {"99999999999999999999", 1426063, "1.38", "Mb.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestForm t("ing");
    t.form.Txt999 = c.text;
    cortar_Click(t.form);
    EXPECT_EQ(t.form.PieceSize, c.bytes);
    EXPECT_EQ(t.host.Texts(),
              c.told ? std::vector<std::string>{"The largest size is 2047.99 MB: the pieces will "
                                                "be 1.38 MB"}
                     : std::vector<std::string>{});
    EXPECT_EQ(t.form.Txt999, c.shownText);
    EXPECT_EQ(t.form.lblsize, c.unit);
    EXPECT_TRUE(t.form.OptionsShown);  // the options show over the main frame
  }
}

TEST(PieceSize, FixedOptionIgnoresAndClearsTheCustomText) {
  TestForm t;
  t.form.Txt999 = "0.5";
  op138_Click(t.form);
  EXPECT_EQ(t.form.Txt999, "");
  EXPECT_FALSE(t.form.Txt999Enabled);
  t.form.PieceSize = 1;
  cortar_Click(t.form);
  EXPECT_EQ(t.form.PieceSize, kFixedPieceSize);
  op999_Click(t.form);
  EXPECT_TRUE(t.form.op999 && !t.form.op138 && t.form.Txt999Enabled);
}

TEST(PieceSize, WithoutAnOptionTheSizeStays) {
  TestForm t;
  t.form.op999 = false;
  t.form.PieceSize = 5000000;
  cortar_Click(t.form);
  EXPECT_EQ(t.form.PieceSize, 5000000);
  t.form.PieceSize = 1000;  // still held to the minimum
  cortar_Click(t.form);
  EXPECT_EQ(t.form.PieceSize, kFallbackPieceSize);
}

TEST(PieceSize, BoxTakesDigitsOnePointAndBackspace) {
  struct Case {
    const char* text;
    char typed;
    bool passes;
  };
  const Case cases[] = {
      {"", '7', true},   {"1", '.', true}, {"1.5", '.', false}, {"1.5", '\b', true},
      {"", 'a', false},  {"", '-', false}, {"", ' ', false},    {"", ',', false},
      {"12", '0', true}, {"", '+', false}, {".", '9', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.typed);
    TestForm t;
    t.form.Txt999 = c.text;
    int16_t key = c.typed;
    Txt999_KeyPress(t.form, key);
    EXPECT_EQ(key, c.passes ? c.typed : 0);
  }
  EXPECT_EQ(FilterSizeText("", "x1.2.3 MB"), "1.23");
  EXPECT_EQ(FilterSizeText("1.5", "2.5"), "25");
  EXPECT_EQ(FilterSizeText("", "\b\t"), "");
}

TEST(SplitOptions, SeveralFilesAndPackExpandTheWindow) {
  TempFolder sysdir;
  TestForm t("esp", sysdir.str());
  cortavarios_Click(t.form);
  EXPECT_FALSE(t.form.FrmOpcEnabled);
  EXPECT_TRUE(t.form.WorkListShown);
  EXPECT_TRUE(t.form.CheckPack.checked && !t.form.CheckPack.enabled);
  EXPECT_EQ(t.form.JobMode, "cortar");

  t.form.cancelar_Click();
  pack_Click(t.form);
  EXPECT_FALSE(t.form.FraMainEnabled);
  EXPECT_EQ(t.form.JobMode, "pack");
  EXPECT_TRUE(t.form.CheckPack.visible && !t.form.CheckSfx.visible);

  // With the self-extractor stub, Sfx-File takes Compress's place.
  t.form.cancelar_Click();
  testing::WriteText(sysdir / "sfx.dll", "stub");
  pack_Click(t.form);
  EXPECT_FALSE(t.form.CheckPack.visible);
  EXPECT_TRUE(t.form.CheckSfx.visible);
  t.form.cancelar_Click();
  EXPECT_TRUE(t.form.CheckPack.visible && !t.form.CheckSfx.visible);
}

}  // namespace
}  // namespace vorpa
