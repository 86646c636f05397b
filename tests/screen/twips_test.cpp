// Twips to the nearest pixel, on both sides of zero.
#include "platform/screen/twips.h"

#include <gtest/gtest.h>

namespace vorpa {
namespace {

TEST(Twips, BecomeTheNearestPixel) {
  const std::pair<int, int> cases[] = {
      {0, 0},  {7, 0},   {8, 1},    {22, 1},   {23, 2},     {1100, 73},
      {-7, 0}, {-8, -1}, {-20, -1}, {-23, -2}, {1830, 122}, {-1100, -73},
  };
  for (const auto& [twips, pixels] : cases) EXPECT_EQ(TwipsToPixels(twips), pixels) << twips;
  EXPECT_EQ(TwipsToPixels(PixelsToTwips(-41)), -41);
}

}  // namespace
}  // namespace vorpa
