// The overlay view libzip reads mended and rebuilt archives through: every
// read, wherever it starts and however long, shows what a plain copy of the
// file with the overlay worked into it would hold.
#include "platform/zipit/overlay_source.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace vorpa::zipit {
namespace {

using vorpa::testing::Bytes;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Up to count bytes from at, through the source's own seek and read; nothing
// when the read fails.
std::optional<Bytes> ReadSpan(zip_source_t* source, int64_t at, size_t count) {
  EXPECT_EQ(zip_source_seek(source, at, SEEK_SET), 0);
  Bytes bytes(count);
  const zip_int64_t got = zip_source_read(source, bytes.data(), count);
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(got));
  return bytes;
}

struct SourceDeleter {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceDeleter>;

TEST(OverlaySource, EveryReadShowsThePatchedRangeWithItsRunsBetween) {
  vorpa::testing::TempFolder folder;
  const std::string path = folder / "a.zip";
  const Bytes file = vorpa::testing::Pattern(100);
  vorpa::testing::WriteBytes(path, file);

  Overlay overlay;
  overlay.start = 10;
  overlay.end = 90;
  overlay.patches = {{21, Text("C")},     // starts later: shown over the one below
                     {20, Text("AB")},    // listed later, yet laid first
                     {5, Text("zz")},     // before the range: never shown
                     {49, Text("pq")},    // across an insert's position
                     {88, Text("PQRS")},  // runs past the end
                     {30, Text("")}};
  overlay.inserts = {
      {50, Text("xyz")}, {200, Text("TAIL")}, {0, Text("H")}, {50, Text("12")}, {70, Text("")}};

  Bytes patched = file;
  for (const auto& [at, bytes] : std::vector<BytePatch>{
           {20, Text("AB")}, {21, Text("C")}, {49, Text("pq")}, {88, Text("PQ")}}) {
    std::copy(bytes.begin(), bytes.end(), patched.begin() + static_cast<ptrdiff_t>(at));
  }
  Bytes expected = Text("H");
  expected.insert(expected.end(), patched.begin() + 10, patched.begin() + 50);
  for (const char* run : {"xyz", "12"}) {
    const Bytes bytes = Text(run);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  expected.insert(expected.end(), patched.begin() + 50, patched.begin() + 90);
  const Bytes tail = Text("TAIL");
  expected.insert(expected.end(), tail.begin(), tail.end());

  const Source source(OverlaySource(path, overlay, nullptr));
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(zip_source_open(source.get()), 0);
  zip_stat_t st;
  ASSERT_EQ(zip_source_stat(source.get(), &st), 0);
  ASSERT_EQ(st.size, expected.size());

  const auto size = static_cast<int64_t>(expected.size());
  for (const size_t count : {size_t{1}, size_t{3}, size_t{17}, expected.size()}) {
    for (int64_t at = 0; at < size; ++at) {
      const auto end =
          static_cast<int64_t>(std::min<size_t>(static_cast<size_t>(at) + count, expected.size()));
      ASSERT_EQ(ReadSpan(source.get(), at, count),
                Bytes(expected.begin() + at, expected.begin() + end))
          << "at " << at << ", " << count << " bytes";
    }
  }

  // From the end: what is left, then nothing; no seek past the end.
  ASSERT_EQ(zip_source_seek(source.get(), -3, SEEK_END), 0);
  EXPECT_EQ(zip_source_tell(source.get()), size - 3);
  Bytes last(10);
  EXPECT_EQ(zip_source_read(source.get(), last.data(), last.size()), 3);
  EXPECT_EQ(zip_source_read(source.get(), last.data(), last.size()), 0);
  EXPECT_NE(zip_source_seek(source.get(), size + 1, SEEK_SET), 0);
  zip_source_close(source.get());
}

TEST(OverlaySource, RefusesWhatItCannotShow) {
  vorpa::testing::TempFolder folder;
  const std::string path = folder / "a.zip";
  vorpa::testing::WriteBytes(path, vorpa::testing::Pattern(100));
  Overlay pastTheFile;
  pastTheFile.start = 101;
  Overlay backwards;
  backwards.start = 50;
  backwards.end = 40;
  for (const auto& [where, overlay] :
       std::vector<std::pair<std::string, Overlay>>{{path, pastTheFile},
                                                    {path, backwards},
                                                    {folder / "missing.zip", {}},
                                                    {folder.str(), {}}}) {
    zip_error_t error;
    zip_error_init(&error);
    EXPECT_EQ(OverlaySource(where, overlay, &error), nullptr) << where;
    EXPECT_NE(zip_error_code_zip(&error), ZIP_ER_OK) << where;
    zip_error_fini(&error);
  }
}

// A file cut after it was opened fails the read that reaches the cut; it is
// never shown shorter as if the archive ended there.
TEST(OverlaySource, AFileCutUnderTheViewFailsTheRead) {
  vorpa::testing::TempFolder folder;
  const std::string path = folder / "a.zip";
  vorpa::testing::WriteBytes(path, vorpa::testing::Pattern(100));
  Overlay overlay;
  overlay.inserts = {{100, Text("TAIL")}};
  const Source source(OverlaySource(path, overlay, nullptr));
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(zip_source_open(source.get()), 0);
  ASSERT_EQ(::truncate(path.c_str(), 60), 0);
  EXPECT_EQ(ReadSpan(source.get(), 90, 14), std::nullopt);
  EXPECT_EQ(zip_error_code_zip(zip_source_error(source.get())), ZIP_ER_READ);
  zip_source_close(source.get());
}

}  // namespace
}  // namespace vorpa::zipit
