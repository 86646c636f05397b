// The progress bar by the pixels it shows: frame, cells and quarter marks, the
// fill, the text, the grey picture, and the Change event.

#include "progressbar/progress_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include "gradientbutton/property_bag.h"
#include "tests/support/qt_application.h"

namespace vorpa {
namespace {

// Expected colours carry opaque alpha, matching pixels read from an RGB32 image.
constexpr QRgb kFrameBlue = 0xFF0000D2;
constexpr QRgb kSeparator = 0xFF020810;
constexpr QRgb kMark = 0xFF8FD0FF;
// The fill strip, top to bottom.
constexpr QRgb kFill[12] = {0xFF013E6D, 0xFF1F5F90, 0xFF4099DF, 0xFF6FB8F0, 0xFFA0CDF0, 0xFFCFEAFF,
                            0xFFCFEAFF, 0xFF9FD5FF, 0xFF60B1F0, 0xFF309BEF, 0xFF0F69AF, 0xFF002C4F};

class ProgressBarTest : public ::testing::Test {
 protected:
  // Converting to RGB32 makes pixel() return opaque 0xFFRRGGBB values comparable with the
  // constants.
  QImage Picture() { return bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Members start in declaration order, so the application exists before the bar is built.
  QApplication& app = vorpa::testing::Application();
  ProgressBar bar;
};

int Count(const QImage& picture, QRgb colour) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) == colour;
  }
  return count;
}

// x of the separator before cell k (1-based).
int SeparatorBefore(int k) {
  // Cells are 10 pixels apart with the first at x = 5, so cell 2's separator is at 14.
  return 5 + 10 * (k - 1) - 1;
}

TEST_F(ProgressBarTest, FrameHasItsCellsAndQuarterMarks) {
  struct Case {
    int32_t size;
    int width;
    int cells;
    std::vector<int> markedCells;
  };
  // The width is 10 × cells + 9: size 3 gives 32 cells in 329 pixels. The quarter marks stand
  // before cells 9, 17 and 25.
  const Case cases[] = {{3, 329, 32, {9, 17, 25}}, {0, 89, 8, {3, 5, 7}}, {1, 169, 16, {5, 9, 13}}};
  bar.setShowPercent(false);  // the web address would cover the small bar's caps
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    bar.setSize(c.size);
    ASSERT_EQ(bar.size(), QSize(c.width, 30));
    // One percent is the inner width, less the frame's 3 pixels on each side, over 100: (329 − 6)
    // / 100 = 3.23.
    EXPECT_FLOAT_EQ(bar.Unit(), float(c.width - 6) / 100);
    const QImage picture = Picture();
    for (int y = 0; y < 30; ++y) {
      ASSERT_EQ(picture.pixel(0, y), kFrameBlue) << y;
      ASSERT_EQ(picture.pixel(c.width - 1, y), kFrameBlue) << y;
    }
    for (int x = 0; x < c.width; ++x) {
      ASSERT_EQ(picture.pixel(x, 0), kFrameBlue) << x;
      ASSERT_EQ(picture.pixel(x, 29), kFrameBlue) << x;
    }
    // Cell 1 has no separator before it, so the check starts at cell 2.
    for (int k = 2; k <= c.cells; ++k) {
      const bool marked =
          std::find(c.markedCells.begin(), c.markedCells.end(), k) != c.markedCells.end();
      EXPECT_EQ(picture.pixel(SeparatorBefore(k), 15), marked ? kMark : kSeparator) << "cell " << k;
    }
  }
}

TEST_F(ProgressBarTest, FillGrowsWithThePercentage) {
  bar.setShowPercent(false);
  bar.setPercent(50);
  const QImage picture = Picture();
  // From x = 3, 50 × 3.23 rounded = 162 pixels wide, rows 9 to 20.
  for (int row = 0; row < 12; ++row) {
    EXPECT_EQ(picture.pixel(3, 9 + row), kFill[row]) << row;
    EXPECT_EQ(picture.pixel(164, 9 + row), kFill[row]) << row;
  }
  // x = 165 is the first pixel past the 162-wide fill; rows 8 and 21 lie just outside the strip.
  EXPECT_NE(picture.pixel(165, 9), kFill[0]);
  EXPECT_NE(picture.pixel(10, 8), kFill[0]);
  EXPECT_NE(picture.pixel(10, 21), kFill[11]);
  bar.setPercent(0);
  EXPECT_NE(Picture().pixel(3, 9), kFill[0]);
}

TEST_F(ProgressBarTest, TextIsCentredWithItsShadow) {
  bar.setPercent(50);
  const QImage picture = Picture();
  QRect text, shadow;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // The stored colour keeps red in its low byte, so ForeColor 0xFFFFC0 shows as 0xC0FFFF on
      // screen.
      if (picture.pixel(x, y) == 0xFFC0FFFF) text |= QRect(x, y, 1, 1);  // &HFFFFC0
      if (picture.pixel(x, y) == 0xFF808080) shadow |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(text.isEmpty());
  ASSERT_FALSE(shadow.isEmpty());
  // The centre of 329 × 30 is about (164, 15).
  EXPECT_NEAR(text.center().x(), 164, 3);
  EXPECT_NEAR(text.center().y(), 15, 3);
  EXPECT_GT(shadow.right(), text.right());  // one pixel right and down
  EXPECT_GT(shadow.bottom(), text.bottom());

  bar.setShowPercent(false);
  EXPECT_EQ(Count(Picture(), 0xFFC0FFFF), 0);
  // At 0 the web address stands in for the value.
  bar.setShowPercent(true);
  bar.setPercent(0);
  // At 0 the address replaces "50%", so more pixels take the text colour than before.
  EXPECT_GT(Count(Picture(), 0xFFC0FFFF), Count(picture, 0xFFC0FFFF));
}

TEST_F(ProgressBarTest, PercentIsKeptWithinRange) {
  bar.setPercent(250);
  EXPECT_EQ(bar.Percent(), 100);
  const QImage full = Picture();
  // At 100 the fill runs 323 pixels from x = 3, ending at 325.
  EXPECT_EQ(full.pixel(3 + 323 - 1, 9), kFill[0]);
  bar.setPercent(-4);
  EXPECT_EQ(bar.Percent(), 0);
}

TEST_F(ProgressBarTest, DisabledBarIsGrey) {
  bar.setPercent(50);
  const QImage coloured = Picture();
  bar.setEnabled(false);
  const QImage grey = Picture();
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb p = grey.pixel(x, y);
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
      const QRgb c = coloured.pixel(x, y);
      // Grey is the rounded mean: frame blue (0, 0, 210) gives 211 / 3 = 70.
      ASSERT_EQ(qRed(p), (qRed(c) + qGreen(c) + qBlue(c) + 1) / 3) << x << "," << y;
    }
  }
  bar.setEnabled(true);
  // Enabling again must restore the exact coloured picture.
  EXPECT_EQ(Picture(), coloured);
}

TEST_F(ProgressBarTest, ChangeIsRaisedForANewValueWhileEnabled) {
  QSignalSpy changes(&bar, &ProgressBar::Change);
  bar.setPercent(10);
  bar.setPercent(10);
  bar.setPercent(400);
  bar.setPercent(100);
  // 10 raises Change; 10 again does not; 400 is clamped to 100 and raises; 100 again does not.
  EXPECT_EQ(changes.count(), 2);
  bar.setEnabled(false);
  bar.setPercent(20);
  EXPECT_EQ(changes.count(), 2);
}

TEST_F(ProgressBarTest, StartsWithItsDefaults) {
  // These colours are in the same low-byte-red order as ForeColor.
  EXPECT_EQ(bar.ForeColor(), 0xFFFFC0u);
  EXPECT_EQ(bar.ShadowColor(), 0x808080u);
  EXPECT_TRUE(bar.ShowPercent());
  EXPECT_TRUE(bar.ShowShadow());
  EXPECT_EQ(bar.Size(), 3);
  EXPECT_EQ(bar.Percent(), 0);
  EXPECT_TRUE(bar.isEnabled());
}

TEST_F(ProgressBarTest, PropertiesRoundTripThroughABag) {
  lumabutton::PropertyBag bag;
  bar.WriteProperties(bag);
  EXPECT_TRUE(bag.Names().isEmpty());  // defaults are not stored

  bar.setForeColor(0x00FF00);
  bar.setShowShadow(false);
  bar.setSize(1);
  bar.setPercent(30);
  bar.WriteProperties(bag);
  // Only the four changed properties are stored; the rest are at their defaults.
  EXPECT_EQ(bag.Names(), QStringList({"forecolor", "percent", "showshadow", "size"}));

  ProgressBar copy;
  copy.ReadProperties(bag);
  EXPECT_EQ(copy.ForeColor(), 0x00FF00u);
  EXPECT_FALSE(copy.ShowShadow());
  EXPECT_EQ(copy.Percent(), 30);
  // Size is compared by pixel size, which follows from the stored size code.
  EXPECT_EQ(copy.size(), bar.size());
  EXPECT_EQ(copy.grab().toImage(), bar.grab().toImage());

  // A saved bar that was disabled comes back grey.
  bar.setEnabled(false);
  bar.WriteProperties(bag);
  ProgressBar grey;
  grey.ReadProperties(bag);
  EXPECT_FALSE(grey.isEnabled());
  // Pixel (3, 9) is the start of the fill, so grey there shows the disabled look was restored.
  const QRgb p = grey.grab().toImage().pixel(3, 9);
  EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
}

}  // namespace
}  // namespace vorpa
