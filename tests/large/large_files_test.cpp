// Files past 2 GiB and archives past the 16-bit member count: the offsets,
// sizes and counts that only such inputs reach. The sources are sparse, so
// they cost next to no disk; what the program writes is real and is checked
// byte by byte.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/zip_progress.h"
#include "join/pro_joiner.h"
#include "join/zip_joiner.h"
#include "pieces/piece_set.h"
#include "pieces/side_file.h"
#include "platform/files/file_descriptor.h"
#include "split/split_files.h"
#include "tests/support/components.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using testing::ComponentBuilt;
using testing::kZipEngine;
using testing::TempFolder;
using testing::TestForm;

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kTwoGiB = uint64_t{1} << 31;

// A file of zeros with a few marked bytes, as the test sees it.
struct SparseImage {
  uint64_t size;
  std::map<uint64_t, uint8_t> marks;

  // The bytes from at on, as many as fit in chunk.
  void Fill(uint64_t at, std::vector<uint8_t>& chunk) const {
    std::fill(chunk.begin(), chunk.end(), 0);
    for (auto it = marks.lower_bound(at); it != marks.end() && it->first < at + chunk.size();
         ++it) {
      chunk[it->first - at] = it->second;
    }
  }
  // Writes the marks that fall in [from, from + length) at their place less from.
  void WriteMarks(int fd, uint64_t from, uint64_t length) const {
    for (auto it = marks.lower_bound(from); it != marks.end() && it->first < from + length; ++it) {
      ASSERT_EQ(::pwrite(fd, &it->second, 1, static_cast<off_t>(it->first - from)), 1);
    }
  }
};

uint64_t FreeBytes(const std::string& folder) {
  struct statvfs space {};
  return ::statvfs(folder.c_str(), &space) == 0 ? uint64_t{space.f_bavail} * space.f_frsize : 0;
}

// Makes path the image; false when the file system cannot leave its zeros
// unwritten.
bool MakeSparse(const std::string& path, const SparseImage& image) {
  const FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  EXPECT_TRUE(fd.valid()) << path;
  if (!fd.valid() || ::ftruncate(fd.get(), static_cast<off_t>(image.size)) != 0) return false;
  image.WriteMarks(fd.get(), 0, image.size);
  struct stat status {};
  return ::fstat(fd.get(), &status) == 0 && uint64_t(status.st_blocks) * 512 < 16 * kMiB;
}

// Compares the file at path with the image's bytes from `from` on, as many as
// the file should hold; the checksum of those bytes comes back.
uint32_t ExpectImageBytes(const std::string& path, const SparseImage& image, uint64_t from,
                          uint64_t length) {
  EXPECT_EQ(fs::file_size(path), length) << path;
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  EXPECT_TRUE(fd.valid()) << path;
  std::vector<uint8_t> expected(8 * kMiB), found(8 * kMiB);
  uLong adler = 0;  // the side file's checksum starts from 0, not from Adler-32's 1
  for (uint64_t done = 0; fd.valid() && done < length;) {
    const size_t size = static_cast<size_t>(std::min<uint64_t>(expected.size(), length - done));
    expected.resize(size);
    image.Fill(from + done, expected);
    found.resize(size);
    if (::pread(fd.get(), found.data(), size, static_cast<off_t>(done)) != ssize_t(size)) {
      ADD_FAILURE() << path << " is short at " << done;
      break;
    }
    if (found != expected) {
      const auto differ = std::mismatch(found.begin(), found.end(), expected.begin());
      ADD_FAILURE() << path << " differs at " << done + (differ.first - found.begin());
      break;
    }
    adler = adler32(adler, expected.data(), static_cast<uInt>(size));
    done += size;
  }
  return static_cast<uint32_t>(adler);
}

// Gives a checked piece's blocks back to the file system, its bytes unchanged,
// so that the join after it needs room for its own output alone.
void Thin(const std::string& piece, const SparseImage& image, uint64_t from) {
  const FileDescriptor fd(::open(piece.c_str(), O_WRONLY | O_CLOEXEC));
  const off_t size = static_cast<off_t>(fs::file_size(piece));
  if (fd.valid() &&
      ::fallocate(fd.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, size) == 0) {
    image.WriteMarks(fd.get(), from, static_cast<uint64_t>(size));
  }
}

// A file past 2 GiB is cut into exact pieces with their checksums and comes
// back whole; a piece boundary and the 2 GiB mark fall inside the pieces.
TEST(LargeFiles, AFilePastTwoGiBIsCutIntoExactPiecesAndJoinedWhole) {
  constexpr int32_t kPiece = 1000 * kMiB;
  SparseImage image{kTwoGiB + 3 * kMiB + 5, {}};
  uint8_t mark = 1;
  for (uint64_t at : {uint64_t{0}, uint64_t{kPiece} - 1, uint64_t{kPiece}, 2 * uint64_t{kPiece} - 1,
                      2 * uint64_t{kPiece}, kTwoGiB - 1, kTwoGiB, kTwoGiB + 1, image.size - 1}) {
    image.marks[at] = mark++;
  }
  TempFolder dir;
  if (FreeBytes(dir.str()) < image.size + 256 * kMiB) {
    GTEST_SKIP() << "the pieces, and then the joined file, need " << (image.size >> 20) + 256
                 << " MiB free in " << dir.str() << "; there are " << (FreeBytes(dir.str()) >> 20);
  }
  if (!MakeSparse(dir / "disk.img", image)) {
    GTEST_SKIP() << "the file system of " << dir.str() << " cannot hold sparse files";
  }
  fs::create_directory(dir / "pieces");
  TestForm t("ing");
  ASSERT_TRUE(SplitFiles(t.form.Jobs(), dir / "disk.img", kPiece, dir / "pieces", false));
  EXPECT_TRUE(t.host.boxes.empty());

  std::vector<int32_t> checksums;
  for (uint64_t from = 0, k = 0; from < image.size; from += kPiece, ++k) {
    const std::string piece = ProPieceName(dir / "pieces/disk.img", static_cast<int64_t>(k));
    const uint64_t length = std::min<uint64_t>(kPiece, image.size - from);
    checksums.push_back(static_cast<int32_t>(ExpectImageBytes(piece, image, from, length)));
    Thin(piece, image, from);
  }
  EXPECT_EQ(checksums.size(), 3u);
  EXPECT_EQ(testing::ReadBytes(dir / "pieces/disk.img.crc"), EncodeSideFile(checksums));
  if (::testing::Test::HasFailure()) return;

  fs::create_directory(dir / "joined");
  t.host.folders = {dir / "joined"};
  ASSERT_TRUE(PegarVorpaPro(t.form.Jobs(), {dir / "pieces/disk.img.000", false}));
  ExpectImageBytes(dir / "joined/disk.img", image, 0, image.size);
  EXPECT_EQ(testing::Names(dir / "joined"), std::vector<std::string>{"disk.img"});
}

// An archive of more members than 16 bits count keeps its count in its zip64
// end record: every member comes out, and the count told is the files written.
TEST(LargeFiles, AZip64ArchiveOfMoreThan65535MembersComesOutWhole) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  constexpr int kMembers = 70000;
  TempFolder dir;
  // Empty members but a few around the 16-bit limit and the last, so that the
  // files written cost no blocks.
  const std::string make =
      "python3 -c \"import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
      "    for i in range(" +
      std::to_string(kMembers) +
      "):\n"
      "        z.writestr('%05d' % i, str(i) if i in (0, 65535, 65536, " +
      std::to_string(kMembers - 1) + ") else '')\" '" + dir / "many.zip" + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  fs::create_directory(dir / "out");
  TestForm t("ing");
  ZipProgressHandlers handlers(t.host);
  t.zip.SetEvents(&handlers);
  t.host.folders = {dir / "out"};
  ASSERT_TRUE(PegarZip(t.form.Jobs(), {dir / "many.zip", false}).whole);
  ASSERT_EQ(t.host.boxes.size(), 1u);
  EXPECT_EQ(t.host.boxes[0].text,
            " Work Done ! " + std::to_string(kMembers) + " File(s) extracted !");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "out")) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, kMembers);
  for (int i : {0, 65535, 65536, kMembers - 1}) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d", i);
    EXPECT_EQ(testing::ReadText(dir / ("out/" + std::string(name))), std::to_string(i)) << name;
  }
}

}  // namespace
}  // namespace vorpa
