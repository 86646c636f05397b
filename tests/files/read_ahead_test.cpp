// A file read a block ahead on another thread comes to the caller whole, in
// order, whatever its length against the block size.

#include "platform/files/read_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace vorpa {
namespace {

using namespace testing;

TEST(ReadAhead, HandsOverTheWholeFileInOrderThenTheEndAgain) {
  constexpr size_t kBlock = 4096;
  for (const size_t size : {size_t{0}, size_t{1}, kBlock - 1, kBlock, 3 * kBlock + 5}) {
    SCOPED_TRACE(size);
    TempFolder dir;
    const Bytes bytes = Pattern(size, 9);
    WriteBytes(dir / "file", bytes);
    InputFile in;
    ASSERT_TRUE(in.Open(dir / "file"));
    ReadAhead blocks(in, kBlock);
    Bytes seen;
    for (;;) {
      const auto block = blocks.Next();
      ASSERT_TRUE(block.has_value());
      if (block->empty()) break;
      EXPECT_LE(block->size(), kBlock);
      seen.insert(seen.end(), block->begin(), block->end());
    }
    EXPECT_EQ(seen, bytes);
    const auto again = blocks.Next();
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->empty());
  }
}

}  // namespace
}  // namespace vorpa
