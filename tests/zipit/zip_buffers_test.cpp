// The buffers between libzip and the disk: the archive's gathered writes, and
// the read window that serves walks through headers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/files/posix_file.h"
#include "platform/zipit/byte_source.h"
#include "platform/zipit/gathered_writes.h"
#include "tests/support/files.h"

namespace vorpa::zipit {
namespace {

constexpr size_t kMiB = 1 << 20;

// Writes and seeks the way libzip does (headers rewritten behind, members
// past the buffer's size, the end found by SEEK_END), kept alongside in a
// string: the file must end up as the string.
TEST(GatheredWrites, TheFileHoldsWhatWasWrittenWhereverTheSeeksWent) {
  vorpa::testing::TempFolder folder;
  const std::string path = folder / "a.zip";
  OutputFile out;
  ASSERT_TRUE(out.Create(path));
  GatheredWrites writes(out, true);
  std::string model;
  std::mt19937 random(7);
  const std::vector<size_t> sizes = {0, 30, 4096, kMiB - 1, kMiB, 3 * kMiB + 5};
  for (int step = 0; step < 120; ++step) {
    const size_t length = sizes[random() % sizes.size()] + random() % 64;
    const std::string bytes(length, static_cast<char>('a' + step % 26));
    const uint64_t at = writes.Tell();
    ASSERT_TRUE(writes.Write(bytes.data(), bytes.size()));
    if (model.size() < at + length) model.resize(at + length);
    model.replace(at, length, bytes);
    switch (random() % 4) {
      case 0: {  // back to an earlier header, as libzip does after each member
        const uint64_t back = random() % (model.size() + 1);
        ASSERT_TRUE(writes.Seek(static_cast<int64_t>(back), SEEK_SET));
        break;
      }
      case 1:
        ASSERT_TRUE(writes.Seek(0, SEEK_END));
        break;
      case 2:
        ASSERT_TRUE(writes.Seek(-static_cast<int64_t>(writes.Tell() / 2), SEEK_CUR));
        break;
      default:
        break;
    }
    ASSERT_EQ(writes.Tell() <= model.size(), true);
  }
  EXPECT_FALSE(writes.Seek(-1, SEEK_SET));
  ASSERT_TRUE(writes.Flush());
  ASSERT_TRUE(out.Finish() && out.Commit());
  EXPECT_TRUE(vorpa::testing::ReadText(path) == model);
}

TEST(GatheredWrites, AFailedWriteIsReported) {
  vorpa::testing::TempFolder folder;
  OutputFile out;
  ASSERT_TRUE(out.Create(folder / "a.zip"));
  GatheredWrites writes(out, true);
  out.Discard();  // the file is gone: nothing can reach it
  const std::string big(2 * kMiB, 'x');
  EXPECT_FALSE(writes.Write(big.data(), big.size()));
  EXPECT_TRUE(writes.Write("small", 5));  // gathered only
  EXPECT_FALSE(writes.Flush());
}

TEST(ReadWindow, ReadsAnswerAsDirectReadsWithFewCalls) {
  std::string file(300000, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7);
  int calls = 0;
  const auto fill = [&](uint64_t at, void* into, size_t count) -> int64_t {
    ++calls;
    if (at >= file.size()) return 0;
    const size_t n = std::min<uint64_t>(count, file.size() - at);
    file.copy(static_cast<char*>(into), n, at);
    return static_cast<int64_t>(n);
  };
  zipformat::ReadWindow window(64 << 10);
  struct Case {
    uint64_t at;
    size_t n;
    size_t expected;
  };
  // Rising small reads, one back inside the window, one larger than the
  // window, and reads that run past the end.
  const std::vector<Case> cases = {{0, 4, 4},        {4, 30, 30},     {34, 12, 12},
                                   {10, 100, 100},   {65530, 20, 20}, {70000, 100000, 100000},
                                   {299990, 30, 10}, {300000, 4, 0},  {400000, 4, 0}};
  for (const Case& c : cases) {
    std::string got(c.n, '?');
    const int64_t n = window.ReadAt(c.at, got.data(), c.n, fill);
    ASSERT_EQ(n, static_cast<int64_t>(c.expected)) << c.at;
    EXPECT_EQ(got.substr(0, c.expected),
              file.substr(std::min<uint64_t>(c.at, file.size()), c.expected));
  }
  EXPECT_LE(calls, 6);  // not one per read
  char byte = 0;
  EXPECT_EQ(window.ReadAt(0, &byte, 1, [](uint64_t, void*, size_t) -> int64_t { return -1; }), -1);
}

}  // namespace
}  // namespace vorpa::zipit
