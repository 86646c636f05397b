// A split stopped at the user's request leaves nothing of its set, and an
// earlier set of the same name stays as it was.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/job_cancel.h"
#include "split/split_files.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr size_t kMB = 1 << 20;

TEST(SplitCancel, StopsAtEveryStepLeavingNoPiece) {
  // Five chunks of a megabyte: the bar at 0, two reports a chunk, the bar at
  // 100 before the set is named (step 12).
  for (const int step : {1, 3, 8, 11, 12}) {
    SCOPED_TRACE(step);
    TempFolder dir;
    TestForm t;
    const Bytes source = Pattern(5 * kMB);
    WriteBytes(dir / "f", source);
    fs::create_directory(dir / "out");
    const Bytes earlier = Pattern(10, 7);
    WriteBytes(dir.str() + "/out/f.000", earlier);
    t.host.cancelAfterSteps = step;
    EXPECT_THROW(SplitFiles(t.form.Jobs(), dir / "f", int32_t{2 * kMB}, dir / "out", false),
                 JobCancelled);
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"f.000"});
    EXPECT_EQ(ReadBytes(dir.str() + "/out/f.000"), earlier);
    EXPECT_EQ(ReadBytes(dir / "f"), source);
  }
}

TEST(SplitCancel, TellsTheFileItsBytesAndAnswersNoStopAfterTheSetIsNamed) {
  TempFolder dir;
  TestForm t;
  WriteBytes(dir / "film.mkv", Pattern(3 * kMB));
  t.host.cancelAfterSteps = 9;  // after the bar's 100: the set is whole already
  ASSERT_TRUE(SplitFiles(t.form.Jobs(), dir / "film.mkv", int32_t{kMB}, dir.str(), false));
  EXPECT_EQ(Names(dir.str()).size(), 5u);  // the file, three pieces, the side file
  ASSERT_EQ(t.host.items.size(), 3u);
  EXPECT_EQ(t.host.items.front().item, "film.mkv");
  EXPECT_EQ(t.host.items.front().done, int64_t{kMB});
  EXPECT_EQ(t.host.items.back().done, int64_t{3 * kMB});
  EXPECT_EQ(t.host.items.back().total, int64_t{3 * kMB});
}

}  // namespace
}  // namespace vorpa
