// Partial and interrupted transfers add up to whole ones; the end and an
// error stop the loop with what was moved or -1.

#include "platform/files/whole_transfer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace vorpa {
namespace {

TEST(TransferAll, RetriesShortAndInterruptedStepsUntilWholeEndOrError) {
  struct Case {
    const char* what;
    std::vector<ssize_t> steps;  // what each call returns; -EINTR and the like set errno
    int64_t moved;
    int error;
    size_t calls;
  };
  const Case cases[] = {
      {"whole at once", {10}, 10, 0, 1},
      {"short steps", {3, 3, 4}, 10, 0, 3},
      {"interrupted", {-EINTR, 4, -EINTR, 6}, 10, 0, 4},
      {"end first", {4, 0}, 4, 0, 2},
      {"error", {4, -ENOSPC}, -1, ENOSPC, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t calls = 0;
    std::vector<size_t> offsets;
    errno = 0;
    const int64_t moved = TransferAll(10, [&](size_t done) -> ssize_t {
      offsets.push_back(done);
      const ssize_t step = c.steps.at(calls++);
      if (step >= 0) return step;
      errno = static_cast<int>(-step);
      return -1;
    });
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(calls, c.calls);
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error);
    }
    // Each call starts where the bytes moved so far end.
    size_t expected = 0;
    for (size_t k = 0; k < offsets.size(); ++k) {
      EXPECT_EQ(offsets[k], expected);
      if (c.steps[k] > 0) expected += static_cast<size_t>(c.steps[k]);
    }
  }
}

}  // namespace
}  // namespace vorpa
