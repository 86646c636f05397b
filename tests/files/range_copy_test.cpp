// Ranges copied by the kernel, and the way through memory wherever the kernel
// does not copy: the output always holds the bytes the caller read.

#include "platform/files/range_copy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files/file_state.h"
#include "tests/support/files.h"

namespace vorpa {
namespace {

using namespace testing;

// The kernel's copy as a file system may answer it: refusing with an error,
// or stopping after some bytes as if the source had ended.
class KernelAnswers : public OutputFile {
 public:
  int refuseWith = 0;
  int64_t stopAfter = -1;  // bytes copied before the copy answers 0
  int calls = 0;

  int64_t CopyFrom(int source, int64_t& offset, size_t count) override {
    ++calls;
    if (refuseWith != 0) {
      SetError(refuseWith);
      return -1;
    }
    if (stopAfter >= 0) {
      count = std::min<size_t>(count, static_cast<size_t>(stopAfter));
      stopAfter -= static_cast<int64_t>(count);
      if (count == 0) return 0;
    }
    return OutputFile::CopyFrom(source, offset, count);
  }
};

struct KernelCase {
  const char* name;
  int refuseWith;
  int64_t stopAfter;
  bool staysInKernel;  // later copies still ask the kernel
};

class RangeCopyTest : public ::testing::TestWithParam<KernelCase> {};

INSTANTIATE_TEST_SUITE_P(Kernels, RangeCopyTest,
                         ::testing::Values(KernelCase{"Copies", 0, -1, true},
                                           KernelCase{"OtherFileSystem", EXDEV, -1, false},
                                           KernelCase{"NoSuchCall", ENOSYS, -1, false},
                                           KernelCase{"NotSupported", EOPNOTSUPP, -1, false},
                                           KernelCase{"Invalid", EINVAL, -1, false},
                                           KernelCase{"FailsOnce", EIO, -1, true},
                                           KernelCase{"StopsShort", 0, 1000, true}),
                         [](const auto& kernel) { return std::string(kernel.param.name); });

// Three reads of the source, each put after the last: the output is the source.
TEST_P(RangeCopyTest, CopyReadLeavesTheBytesReadWhateverTheKernelDoes) {
  TempFolder dir;
  const Bytes source = Pattern(300000);
  WriteBytes(dir / "in", source);
  InputFile in;
  ASSERT_TRUE(in.Open(dir / "in"));
  KernelAnswers out;
  out.refuseWith = GetParam().refuseWith;
  out.stopAfter = GetParam().stopAfter;
  ASSERT_TRUE(out.Create(dir / "out"));
  RangeCopier copier;
  std::vector<uint8_t> buffer(100000);
  for (int64_t at = 0; at < 300000; at += 100000) {
    ASSERT_EQ(in.Read(buffer.data(), buffer.size()), 100000);
    ASSERT_TRUE(copier.CopyRead(in, at, buffer.data(), buffer.size(), out));
  }
  ASSERT_TRUE(out.Finish() && out.Commit());
  EXPECT_EQ(ReadBytes(dir / "out"), source);
  EXPECT_EQ(copier.InKernel(), GetParam().staysInKernel);
  if (!GetParam().staysInKernel) {
    EXPECT_EQ(out.calls, 1) << "asked again after a refusal";
  }
}

// The source shrinks between the read and the copy: what was read, and
// summed, is what the output gets.
TEST(RangeCopy, ASourceCutAfterTheReadStillGivesTheBytesRead) {
  TempFolder dir;
  const Bytes source = Pattern(200000, 5);
  WriteBytes(dir / "in", source);
  InputFile in;
  ASSERT_TRUE(in.Open(dir / "in"));
  std::vector<uint8_t> buffer(200000);
  ASSERT_EQ(in.Read(buffer.data(), buffer.size()), 200000);
  std::filesystem::resize_file(dir / "in", 50000);
  OutputFile out;
  ASSERT_TRUE(out.Create(dir / "out"));
  RangeCopier copier;
  ASSERT_TRUE(copier.CopyRead(in, 0, buffer.data(), buffer.size(), out));
  ASSERT_TRUE(out.Finish() && out.Commit());
  EXPECT_EQ(ReadBytes(dir / "out"), source);
}

// On one file system the kernel copies, and keeps copying.
TEST(RangeCopy, OnOneFileSystemTheKernelCopies) {
  TempFolder dir;
  const Bytes source = Pattern(70000, 7);
  WriteBytes(dir / "in", source);
  InputFile in;
  ASSERT_TRUE(in.Open(dir / "in"));
  KernelAnswers out;
  ASSERT_TRUE(out.Create(dir / "out"));
  RangeCopier copier;
  ASSERT_TRUE(copier.CopyRead(in, 0, source.data(), 30000, out));
  ASSERT_TRUE(copier.CopyRead(in, 30000, source.data() + 30000, 40000, out));
  EXPECT_TRUE(copier.InKernel());
  EXPECT_EQ(out.calls, 2);
  ASSERT_TRUE(out.Finish() && out.Commit());
  EXPECT_EQ(ReadBytes(dir / "out"), source);
}

// A write between two stamps shows; a file just changed is not trusted.
TEST(ChangeStamp, AWriteBetweenTwoStampsShows) {
  TempFolder dir;
  WriteBytes(dir / "piece", Pattern(5000));
  // An old time, so that the write below gives a new one on any clock.
  std::filesystem::last_write_time(dir / "piece", std::filesystem::file_time_type{});
  InputFile in;
  ASSERT_TRUE(in.Open(dir / "piece"));
  const auto before = StampOfOpenFile(in.Descriptor());
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->trusted) << "changed a moment ago";
  EXPECT_EQ(before, StampOfOpenFile(in.Descriptor()));
  {
    std::fstream piece(dir / "piece", std::ios::in | std::ios::out | std::ios::binary);
    piece.seekp(100);
    piece.put('x');
  }
  EXPECT_NE(before, StampOfOpenFile(in.Descriptor()));
}

}  // namespace
}  // namespace vorpa
