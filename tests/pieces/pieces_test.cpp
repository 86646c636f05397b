// The piece checksum, piece names, probing, the side file and the classic
// header, checked against independent computations and hostile bytes.

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <random>
#include <vector>

#include "pieces/adler32.h"
#include "pieces/classic_header.h"
#include "pieces/piece_set.h"
#include "pieces/piece_set_writer.h"
#include "pieces/side_file.h"
#include "tests/support/files.h"

namespace vorpa {
namespace {

using namespace testing;

// The stored value computed another way: zlib's Adler-32 from 0, with the
// empty-file and one-byte-file quirks.
int32_t Expected(const std::vector<uint8_t>& bytes) {
  // An empty file stores 1 and a one-byte file stores 0, whatever the byte. Only longer files use
  // zlib's sum, seeded with 0 instead of Adler-32's usual 1.
  if (bytes.empty()) return 1;
  if (bytes.size() == 1) return 0;
  return static_cast<int32_t>(adler32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Each file is checked against Expected, and the hand-worked cases also against their known
// constant, so that Expected itself is checked.
TEST(AdlerFromFile, MatchesTheStoredVariant) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // Only the short hand-worked cases carry a constant; the long patterns rest on Expected alone.
    std::optional<int32_t> known;
  };
  // Worked example for {1, 2} from seed 0: a = 1 + 2 = 3 and b = 1 + 3 = 4, so 4 << 16 | 3 =
  // 262147. For "abc", a = 294 and b = 97 + 195 + 294 = 586, giving 586 × 65536 + 294 = 38404390.
  const std::vector<Case> cases = {
      {"empty file", {}, 1},
      {"one byte is never read", {200}, 0},
      {"two bytes", {1, 2}, 262147},
      {"abc", {'a', 'b', 'c'}, 38404390},
      {"2,049 bytes", Pattern(2049, 1), std::nullopt},
      {"4,097 bytes", Pattern(4097, 2), std::nullopt},
      {"beyond one reduction block", Pattern(5553 * 3 + 17, 3), std::nullopt},
      {"sixteen 0xFF bytes give a negative value", std::vector<uint8_t>(16, 0xFF), std::nullopt},
      {"a megabyte and a bit", Pattern((1 << 20) + 33, 4), std::nullopt},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case rewrites the same path, so each read sees only that case's bytes.
    WriteBytes(dir / "piece", c.bytes);
    const ChecksumResult result = AdlerFromFile(dir / "piece");
    // A failed read ends the whole test, since the value after it would be meaningless.
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.value, Expected(c.bytes));
    if (c.known) {
      EXPECT_EQ(result.value, *c.known);
    }
  }
  // Sixteen 0xFF bytes give a = 4080 and b = 255 × 136 = 34680. 34680 << 16 is past 2^31, so the
  // stored int32 is negative.
  EXPECT_LT(Expected(std::vector<uint8_t>(16, 0xFF)), 0);
}

// A missing file is reported through ok and error rather than a value; the error text carries the
// system's wording for the missing path.
TEST(AdlerFromFile, MissingFileGivesTheReason) {
  const ChecksumResult result = AdlerFromFile("/nonexistent/piece.000");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("No such file"), std::string::npos);
}

// AdlerUpdate must match zlib for every start alignment and for lengths around 32 and around 5552
// and twice it. PieceChecksum fed in two parts must match the whole.
TEST(AdlerUpdate, AnySplitAndAlignmentGivesTheSameSum) {
  const std::vector<uint8_t> bytes = Pattern(40000, 7);
  for (size_t offset : {0u, 1u, 3u, 31u}) {
    for (size_t length : {0u, 1u, 31u, 32u, 33u, 5552u, 5553u, 11104u, 39000u}) {
      // Any number under 65521 fits in the low 16 bits, so the seed puts everything in the low sum
      // and leaves the high sum at zero.
      const uint32_t start = 0x12345678u % 65521u;
      uLong expected = adler32(start, bytes.data() + offset, static_cast<uInt>(length));
      EXPECT_EQ(AdlerUpdate(start, bytes.data() + offset, length), expected)
          << "offset " << offset << " length " << length;
      // The split is at a third, so lengths 0 and 1 give an empty first part. Expected then gives
      // 1 and 0 by its quirks.
      PieceChecksum halves;
      halves.Add(bytes.data(), length / 3);
      halves.Add(bytes.data() + length / 3, length - length / 3);
      EXPECT_EQ(halves.Value(),
                Expected(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length)));
    }
  }
}

// Update takes the last index, not a count: index 2 over "abcd" covers "abc" and gives 38404390,
// and -1 covers nothing and gives 1.
TEST(Adler32, UpdateStepAddsBytesUpToTheLastIndex) {
  const Adler32 engine;
  const std::vector<uint8_t> abc = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(engine.Update(0, abc, 2), 38404390);
  EXPECT_EQ(engine.Update(0, {}, -1), 1);
  // Continues a previous value exactly as standard Adler-32 does.
  EXPECT_EQ(engine.Update(1, abc, 2), static_cast<int32_t>(adler32(1, abc.data(), 3)));
}

// Writes at positions, some over earlier ones, some leaving a hole of zeros,
// give the checksum of the bytes that stand at the end.
TEST(PositionedChecksum, FollowsWritesInAnyOrderAndOverwrites) {
  struct Write {
    uint64_t at;
    size_t length;
  };
  struct Case {
    const char* what;
    std::vector<Write> writes;
  };
  const std::vector<Case> cases = {
      {"in order", {{0, 3000}, {3000, 70000}}},
      {"backwards", {{5000, 6000}, {0, 5000}}},
      {"a header rewritten after its data", {{0, 30}, {30, 9000}, {0, 30}, {9030, 30}}},
      {"overlapping rewrites", {{0, 100000}, {50, 6000}, {5000, 2000}, {99990, 10}}},
      {"a hole stays zero", {{0, 10}, {20000, 10}}},
      {"two bytes", {{0, 2}}},
      {"one byte", {{0, 1}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file;
    PositionedChecksum checksum;
    uint32_t seed = 1;
    for (const Write& w : c.writes) {
      const std::vector<uint8_t> bytes = Pattern(w.length, ++seed);
      // A write past the end grows the file, and the gap between is zeros, as in "a hole stays
      // zero".
      if (file.size() < w.at + w.length) file.resize(w.at + w.length);
      // After the resize, over always equals w.length, so Remove is given the old bytes under the
      // whole write, fresh zeros included.
      const size_t over = std::min(w.length, file.size() - w.at);
      // Remove must come before the copy, while the old bytes are still in file; swapped, it would
      // remove the new bytes.
      checksum.Remove(w.at, file.data() + w.at, over);
      std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<ptrdiff_t>(w.at));
      checksum.Add(w.at, bytes.data(), bytes.size());
    }
    // The final sum follows the stored variant, so "one byte" must give 0 however often that byte
    // was rewritten.
    EXPECT_EQ(checksum.Value(file.size()), Expected(file));
  }
  // With no writes and length 0, the value is the empty-file 1.
  EXPECT_EQ(PositionedChecksum().Value(0), 1);
}

// The writer's pieces hold the file's bytes cut at the piece size, written
// again where the writes came back, with their checksums; a write spans
// pieces, and pieces may be smaller than a write.
TEST(PieceSetWriter, CutsPositionedWritesIntoPiecesWithTheirChecksums) {
  struct Case {
    const char* what;
    int64_t pieceSize;
  };
  const Case cases[] = {{"a header across a piece boundary", 7000},
                        {"pieces smaller than a header", 16},
                        {"one piece", 1 << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    // The writer gets a factory that makes one OutputFile per piece.
    PieceSetWriter writer(dir / "set", c.pieceSize, [] { return std::make_unique<OutputFile>(); });
    std::vector<uint8_t> file = Pattern(8000, 1);
    // WriteAt returns 0 on success; the header goes first, then the rest of the 8000 bytes.
    ASSERT_EQ(writer.WriteAt(0, file.data(), 30), 0);
    ASSERT_EQ(writer.WriteAt(30, file.data() + 30, file.size() - 30), 0);
    // A header at the start and one amid the file, rewritten.
    const std::vector<uint8_t> header = Pattern(30, 2);
    // A header at 6990 covers 6990 to 7019, across the 7000 boundary. With 16-byte pieces, both
    // headers span two or more pieces.
    for (size_t at : {size_t{0}, size_t{6990}}) {
      std::copy(header.begin(), header.end(), file.begin() + static_cast<ptrdiff_t>(at));
      ASSERT_EQ(writer.WriteAt(at, header.data(), header.size()), 0);
    }
    // Rewrites inside the file leave its length at the highest end written, 8000.
    EXPECT_EQ(writer.length(), file.size());
    ASSERT_TRUE(writer.Finish());
    const auto pieceSize = static_cast<size_t>(c.pieceSize);
    // Ceiling division gives 2 pieces of 7000, 500 pieces of 16, and 1 piece of 1 MiB.
    const size_t count = (file.size() + pieceSize - 1) / pieceSize;
    ASSERT_EQ(writer.pieces().size(), count);
    const std::vector<int32_t> checksums = writer.Checksums();
    for (size_t k = 0; k < count; ++k) {
      // Each piece is committed before its name is read back.
      ASSERT_TRUE(writer.pieces()[k]->Commit());
      const auto from = file.begin() + static_cast<ptrdiff_t>(k * pieceSize);
      const std::vector<uint8_t> expected(
          from, from + static_cast<ptrdiff_t>(std::min(pieceSize, file.size() - k * pieceSize)));
      EXPECT_EQ(ReadBytes(ProPieceName(dir / "set", static_cast<int64_t>(k))), expected);
      // Each piece's checksum follows the same quirky rule on just that piece's bytes.
      EXPECT_EQ(checksums[k], Expected(expected));
    }
  }
}

// Pro names pad the index to three digits and widen past 999; classic names use the bare number.
TEST(PieceNames, AtLeastThreeDigits) {
  EXPECT_EQ(ProPieceName("/d/r.doc", 0), "/d/r.doc.000");
  EXPECT_EQ(ProPieceName("/d/r.doc", 42), "/d/r.doc.042");
  EXPECT_EQ(ProPieceName("/d/r.doc", 1000), "/d/r.doc.1000");
  EXPECT_EQ(ClassicPieceName("/d/r", 10), "/d/r.10");
}

// Misses count in total, not in a row: the five misses end the probe at 10, so the existing piece
// 11 is never asked.
TEST(ProbePieces, StopsAfterTheFifthMissInTotal) {
  // Pieces 1, 2, 4, 5 and 7 exist: misses at 3, 6, 8, 9, 10 end the probe.
  std::vector<int> asked;
  // The callback is asked whether piece k exists; asked records the order of the questions.
  const ProbeResult result = ProbePieces([&](int k) {
    asked.push_back(k);
    return k == 1 || k == 2 || k == 4 || k == 5 || k == 7 || k == 11;
  });
  EXPECT_EQ(result.last, 7);
  EXPECT_EQ(result.found, 5);
  EXPECT_EQ(asked.back(), 10);
}

TEST(SideFile, RoundTripsAndReadsTheCountFirst) {
  // Two checksums make 12 bytes: a 4-byte count, then 4 bytes each. The count holds the last piece
  // index, 1.
  const std::vector<uint8_t> good = EncodeSideFile({-5, 7});
  ASSERT_EQ(good.size(), 12u);
  std::vector<uint8_t> longer = good;
  longer.insert(longer.end(), {9, 9, 9});

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool hasCount;
    int32_t lastPiece;
    bool ok;
  };
  // hasCount is true once four bytes are present, even when the rest fails. The byte cases show
  // the count is little-endian: FF FF FF 7F reads as 0x7FFFFFFF.
  const std::vector<Case> cases = {
      {"as written", good, true, 1, true},
      {"bytes after the last checksum are ignored", longer, true, 1, true},
      {"empty", {}, false, 0, false},
      {"three bytes", {1, 0, 0}, false, 0, false},
      {"shorter than the count says", std::vector<uint8_t>(good.begin(), good.end() - 4), true, 1,
       false},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, true, -1, false},
      {"absurd count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0}, true, 0x7FFFFFFF, false},
  };
  for (const Case& c : cases) {
    const SideFileResult result = DecodeSideFile(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(result.hasCount, c.hasCount) << c.what;
    EXPECT_EQ(result.ok, c.ok) << c.what;
    // lastPiece is only meaningful when the count could be read.
    if (c.hasCount) {
      EXPECT_EQ(result.file.lastPiece, c.lastPiece) << c.what;
    }
    if (c.ok) {
      EXPECT_EQ(result.file.checksums, (std::vector<int32_t>{-5, 7})) << c.what;
    } else {
      // Every rejection must carry a reason.
      EXPECT_FALSE(result.error.empty()) << c.what;
    }
  }
}

TEST(ClassicHeader, FindsNameAndDataOffset) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    std::string name;
    size_t offset;
  };
  const std::vector<Case> cases = {
      {"the example header", "xxxxxxxxx?????NAME?????A?????B?????data", true, "NAME", 35},
      {"question marks in the first nine bytes are skipped",
       "?????????x?????report.doc?????1?????2?????", true, "report.doc", 42},
      {"field 1 has text, fields 3 and 4 are empty", "123456789abc?????n???????????????", true, "n",
       33},
      {"three markers only", "xxxxxxxxx?????NAME?????A?????Bdata", false, "", 0},
      {"too short", "xxxx", false, "", 0},
      {"markers beyond the first 280 bytes", std::string(300, 'x') + "?????a?????b?????c?????",
       false, "", 0},
  };
  for (const Case& c : cases) {
    const ClassicHeader header =
        ParseClassicHeader(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(header.ok, c.ok) << c.what;
    if (!c.ok) {
      EXPECT_FALSE(header.error.empty()) << c.what;
      // Rejected headers are checked only for a reason; their other fields are not compared.
      continue;
    }
    EXPECT_EQ(header.name, c.name) << c.what;
    EXPECT_EQ(header.dataOffset, c.offset) << c.what;
  }
}

// A bare name has no separator, no control character and is not empty, "." or "..". Leading dots
// and non-ASCII letters are allowed.
TEST(ClassicHeader, OnlyBareNamesAreSafe) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "a\nb", "a\tb"})
    EXPECT_FALSE(IsSafeBareName(bad)) << bad;
  for (const char* good : {"report.doc", "..hidden", "a b.txt", "año.txt"})
    EXPECT_TRUE(IsSafeBareName(good)) << good;
}

}  // namespace
}  // namespace vorpa
