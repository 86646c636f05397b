#include "core/progress_meter.h"

#include <gtest/gtest.h>

namespace vorpa {
namespace {

constexpr int64_t kMB = 1 << 20;

TEST(ProgressMeter, LearnsTheSpeedAndTellsTheTimeLeft) {
  ProgressMeter meter;
  meter.Update(0, 100 * kMB, 10.0);
  EXPECT_FALSE(meter.Speed());
  EXPECT_FALSE(meter.SecondsLeft());
  // Counts closer together than half a second say nothing yet.
  meter.Update(1 * kMB, 100 * kMB, 10.1);
  EXPECT_FALSE(meter.Speed());
  meter.Update(10 * kMB, 100 * kMB, 11.0);
  ASSERT_TRUE(meter.Speed());
  EXPECT_DOUBLE_EQ(*meter.Speed(), 10.0 * kMB);
  EXPECT_EQ(meter.SecondsLeft(), 9);
  // A slower second is felt, but does not replace what was learnt.
  meter.Update(15 * kMB, 100 * kMB, 12.0);
  EXPECT_DOUBLE_EQ(*meter.Speed(), 0.7 * 10 * kMB + 0.3 * 5 * kMB);
  EXPECT_EQ(meter.SecondsLeft(), 10);  // 85 MB at 8.5 MB/s
}

TEST(ProgressMeter, StartsAgainForANewRunAndNeverDividesByZero) {
  ProgressMeter meter;
  meter.Update(0, 100, 0.0);
  meter.Update(50, 100, 1.0);
  ASSERT_TRUE(meter.Speed());
  meter.Update(10, 100, 2.0);  // the count went back: another pass
  EXPECT_FALSE(meter.Speed());
  meter.Update(0, 200, 3.0);  // another total: another item
  EXPECT_FALSE(meter.Speed());
  meter.Update(0, 200, 5.0);  // nothing moved: no time can be told
  EXPECT_EQ(meter.Speed(), 0.0);
  EXPECT_FALSE(meter.SecondsLeft());
  ProgressMeter unknown;  // a job that cannot count bytes
  unknown.Update(0, 0, 0.0);
  unknown.Update(0, 0, 1.0);
  EXPECT_FALSE(unknown.Speed());
  EXPECT_FALSE(unknown.SecondsLeft());
  EXPECT_EQ(ProgressLine("a.txt", unknown, "%1 left"), "a.txt");
}

TEST(ProgressMeter, Texts) {
  const struct {
    double speed;
    const char* text;
  } speeds[] = {{0, "0 B/s"},
                {512, "512 B/s"},
                {1536, "1.5 KB/s"},
                {85.0 * kMB, "85 MB/s"},
                {1.25 * 1024 * kMB, "1.2 GB/s"},
                {-3, "0 B/s"}};
  for (const auto& c : speeds) EXPECT_EQ(SpeedText(c.speed), c.text) << c.speed;
  const struct {
    int64_t seconds;
    const char* text;
  } times[] = {{0, "0:00"}, {42, "0:42"}, {725, "12:05"}, {3723, "1:02:03"}, {-5, "0:00"}};
  for (const auto& c : times) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;

  ProgressMeter meter;
  EXPECT_EQ(ProgressLine("film.mkv", meter, "%1 left"), "film.mkv");
  meter.Update(0, 85 * 43 * kMB, 0.0);
  meter.Update(85 * kMB, 85 * 43 * kMB, 1.0);
  EXPECT_EQ(ProgressLine("film.mkv", meter, "%1 left"),
            "film.mkv \xE2\x80\x94 85 MB/s \xE2\x80\x94 0:42 left");
  EXPECT_EQ(ProgressLine("film.mkv", meter, "quedan %1"),
            "film.mkv \xE2\x80\x94 85 MB/s \xE2\x80\x94 quedan 0:42");
}

}  // namespace
}  // namespace vorpa
