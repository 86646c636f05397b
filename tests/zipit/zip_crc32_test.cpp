// The zip CRC-32 must agree with zlib's for every length, alignment and
// chaining, or the archives it sums fail their readers' checks.
#include "platform/zipit/zip_crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace vorpa::zipit {
namespace {

uint32_t Zlib(uint32_t crc, const uint8_t* data, size_t length) {
  return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(length)));
}

TEST(ZipCrc32, AgreesWithZlibAtEveryLengthAndAlignment) {
  std::mt19937 random(20);
  std::vector<uint8_t> bytes(70000);
  for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
  const size_t lengths[] = {0,   1,   15,  16,  17,  63,  64,  65,  79,  80,   127,
                            128, 129, 255, 256, 257, 271, 272, 511, 512, 1000, 65536 + 13};
  for (const size_t length : lengths) {
    for (size_t offset = 0; offset < 16; ++offset) {
      const uint8_t* data = bytes.data() + offset;
      EXPECT_EQ(ZipCrc32(0, data, length), Zlib(0, data, length))
          << "length " << length << " offset " << offset;
      // A running value carried in from earlier bytes.
      EXPECT_EQ(ZipCrc32(0x12345678, data, length), Zlib(0x12345678, data, length))
          << "length " << length << " offset " << offset;
    }
  }
}

TEST(ZipCrc32, ChainedBlocksGiveTheWholeValue) {
  std::mt19937 random(3);
  std::vector<uint8_t> bytes(300000);
  for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
  const uint32_t whole = Zlib(0, bytes.data(), bytes.size());
  for (int round = 0; round < 20; ++round) {
    uint32_t crc = 0;
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t n = std::min<size_t>(bytes.size() - at, random() % 9000);
      crc = ZipCrc32(crc, bytes.data() + at, n);
      at += n;
    }
    EXPECT_EQ(crc, whole) << "round " << round;
  }
}

}  // namespace
}  // namespace vorpa::zipit
