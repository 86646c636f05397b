// Listing real archives: from the central directory, or by their local
// headers when it is gone.
#include <gtest/gtest.h>

#include <vector>

#include "platform/zipit/byte_source.h"
#include "platform/zipit/local_headers.h"
#include "tests/zipcomponent/archive_fixture.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpazip {
namespace {

// Records each OnArchiveUpdate call, so a test can check how many change notices the component
// raised during listing.
class CountingEvents : public ZipUnzipEvents {
 public:
  void OnArchiveUpdate() override { ++updates; }
  int updates = 0;
};

class ArchiveListing : public testing::ArchiveFixture {
 protected:
  // The events are attached before the filename is set, so the notices raised while loading the
  // archive are counted. Entry indices run from 1 to GetEntryNum inclusive.
  std::vector<std::string> List(const std::string& archive) {
    zip.SetEvents(&events);
    zip.SetFilename(Path(archive));
    std::vector<std::string> names;
    for (int32_t i = 1; i <= zip.GetEntryNum(); ++i) names.push_back(zip.GetEntry(i).Filename);
    return names;
  }
  ZipUnzip zip;
  CountingEvents events;
};

using Names = std::vector<std::string>;

// Info-ZIP stores the folder "sub/" as its own member between the two files. The listing keeps its
// place but gives it a blank name, zero size, zero name length and an empty date.
TEST_F(ArchiveListing, DirectoryMembersTakeBlankPlacesInFileOrder) {
  Write("a.txt", "alpha");
  Write("sub/b.txt", "beta");
  Shell("zip -q -r t.zip a.txt sub");
  EXPECT_EQ(List("t.zip"), (Names{"a.txt", "", "sub/b.txt"}));
  const ZipFileEntry& dir = zip.GetEntry(2);
  EXPECT_EQ(dir.UncompressedSize, 0);
  EXPECT_EQ(dir.FileNameLength, 0);
  EXPECT_EQ(dir.FileDateTime, "");
  const ZipFileEntry& b = zip.GetEntry(3);
  EXPECT_EQ(b.UncompressedSize, 4);
  EXPECT_EQ(b.FileNameLength, 9);
  EXPECT_EQ(b.CRC32, static_cast<int32_t>(0x8F910463u));  // crc32("beta"), sign bit set
  EXPECT_EQ(events.updates, 2);
}

TEST_F(ArchiveListing, MembersFromAPipeAreListedWithTheirDirectoryFields) {
  // Info-ZIP writing to a pipe, then Python streaming to an unseekable file:
  // every member carries a data descriptor and sizes 0 in its local header;
  // the central directory has the real ones.
  Write("a.txt", std::string(5000, 'a'));
  Write("b.txt", "bbbb");
  Shell("zip -q - a.txt b.txt | cat > piped.zip");
  EXPECT_EQ(List("piped.zip"), (Names{"a.txt", "b.txt"}));
  EXPECT_EQ(zip.GetEntry(1).UncompressedSize, 5000);
  EXPECT_GT(zip.GetEntry(1).CompressedSize, 0);
  // Bit 3 of the general-purpose flag marks a member whose sizes and CRC-32 follow its data in a
  // descriptor.
  EXPECT_NE(zip.GetEntry(1).Flag & 8, 0);
  EXPECT_FALSE(zip.Damaged());

  // A stored member whose bytes hold a whole zip must not be taken for members.
  Python(
      "inner = io.BytesIO()\n"
      "with zipfile.ZipFile(inner, 'w') as z:\n"
      "    z.writestr('inner1', 'x'); z.writestr('inner2', 'y')\n"
      "class Pipe(io.RawIOBase):\n"
      "    def __init__(s, f): s.f = f\n"
      "    def writable(s): return True\n"
      "    def write(s, b): return s.f.write(b)\n"
      "with open('streamed.zip', 'wb') as f, zipfile.ZipFile(Pipe(f), 'w') as z:\n"
      "    for name in ['one', 'inner.zip', 'three']:\n"
      "        with z.open(name, 'w') as m: m.write(inner.getvalue() if name == 'inner.zip' "
      "else name.encode())\n");
  // Only the three outer members are listed. The local headers inside the stored bytes of
  // inner.zip add nothing.
  EXPECT_EQ(List("streamed.zip"), (Names{"one", "inner.zip", "three"}));
}

TEST_F(ArchiveListing, StreamedMembersWithoutADirectoryAreFoundByScanning) {
  Write("a.txt", std::string(3000, 'a'));
  Write("b.txt", "bbbb");
  Write("c.txt", "cc");
  Shell("zip -q - a.txt b.txt c.txt | cat > piped.zip");
  // Cut the archive where its central directory begins.
  Python(
      "data = open('piped.zip', 'rb').read()\n"
      "open('cut.zip', 'wb').write(data[:data.find(b'PK\\x01\\x02')])\n");
  // With no central directory, the names come from scanning the local headers, and the archive
  // reports itself as damaged.
  EXPECT_EQ(List("cut.zip"), (Names{"a.txt", "b.txt", "c.txt"}));
  EXPECT_TRUE(zip.Damaged());
  // Their sizes and CRC-32s come from the descriptors: they extract whole.
  Shell("mkdir out");
  // The return value is the number of members written, here all three.
  EXPECT_EQ(zip.Extract(zipDefault, false, true, Path("out")), 3);
  EXPECT_EQ(ReadBytes("out/a.txt"), std::string(3000, 'a'));
  EXPECT_EQ(ReadBytes("out/c.txt"), "cc");
}

TEST_F(ArchiveListing, AStubInFrontIsSkippedThroughTheCentralDirectory) {
  Write("a.txt", "alpha");
  Shell("zip -q t.zip a.txt");
  // A 4-byte ELF magic plus 4093 zero bytes puts a 4097-byte stub ahead of the archive. The
  // offsets recorded by zip then no longer count from the start of the file, yet the single member
  // is still found.
  Python("open('sfx.bin', 'wb').write(b'\\x7fELF' + bytes(4093) + open('t.zip', 'rb').read())\n");
  EXPECT_EQ(List("sfx.bin"), (Names{"a.txt"}));
}

// After the two listings and the empty assignment the count reaches 5, that is 2 + 2 + 1, so an
// empty name raises only one notice.
TEST_F(ArchiveListing, EmptyAndMissingArchivesListNothing) {
  Python("zipfile.ZipFile('empty.zip', 'w').close()\n");
  EXPECT_EQ(List("empty.zip"), Names{});
  EXPECT_EQ(events.updates, 2);
  EXPECT_EQ(List("missing.zip"), Names{});
  EXPECT_FALSE(Exists("missing.zip"));  // listing creates nothing
  zip.SetFilename("");
  EXPECT_EQ(events.updates, 5);  // an empty name: only the assignment's own event
}

TEST_F(ArchiveListing, ReadsDatesAndNonZipFilesAsThePlainWalkDoes) {
  Python(
      "z = zipfile.ZipFile('d.zip', 'w')\n"
      "z.writestr(zipfile.ZipInfo('dated.txt', (2002, 3, 7, 14, 5, 0)), 'x')\n"
      "z.writestr(zipfile.ZipInfo('midnight.txt', (2002, 3, 7, 0, 0, 0)), 'x')\n"
      "z.close()\n");
  List("d.zip");
  ASSERT_EQ(zip.GetEntryNum(), 2);
  EXPECT_EQ(zip.GetEntry(1).FileDateTime, "2002-03-07 14:05:00");
  // A time of exactly midnight is shown as the date alone.
  EXPECT_EQ(zip.GetEntry(2).FileDateTime, "2002-03-07");
  // Valid indices here are only 1 and 2. Both 0 and one past the count throw ComponentError.
  EXPECT_THROW(zip.GetEntry(3), ComponentError);
  EXPECT_THROW(zip.GetEntry(0), ComponentError);

  Write("plain.txt", "this is not an archive at all");
  // A file that is not a zip lists no members rather than throwing.
  EXPECT_EQ(List("plain.txt"), Names{});
}

// Hand-made headers that lie about their lengths.
std::string Header(uint16_t nameLength, uint16_t extraLength, uint32_t compressedSize,
                   const std::string& tail, uint16_t flag = 0) {
  // Builds a 30-byte local file header: signature, version 20, the flag, then method, time and
  // date as zero. It continues with CRC 0, the given compressed size, uncompressed size 0, and the
  // name and extra lengths, followed by the tail as raw bytes. The lengths need not match the
  // tail.
  std::string h = "PK\x03\x04";
  const auto put16 = [&](uint16_t v) {
    // Fields are written little-endian, low byte first.
    h += static_cast<char>(v & 0xFF), h += static_cast<char>(v >> 8);
  };
  const auto put32 = [&](uint32_t v) {
    put16(static_cast<uint16_t>(v)), put16(static_cast<uint16_t>(v >> 16));
  };
  put16(20), put16(flag), put16(0), put16(0), put16(0), put32(0), put32(compressedSize), put32(0);
  put16(nameLength), put16(extraLength);
  return h + tail;
}

TEST(LocalHeaderWalk, HostileLengthsEndTheWalkWithWhatWasRead) {
  // A well-formed member named "a" with 2 data bytes "12": 30 + 1 + 2 = 33 bytes.
  const std::string good = Header(1, 0, 2, "a12");
  const struct {
    const char* what;
    std::string bytes;
    size_t listed;
  } cases[] = {
      {"size running past the end", good + Header(1, 0, 0xFFFFFFF0, "bxx"), 2},
      {"negative 32-bit size", good + Header(1, 0, 0x80000000, "b"), 2},
      {"name past the end", good + Header(60000, 0, 0, "cut"), 1},
      {"extra past the end", good + Header(1, 40000, 0, "b"), 1},
      {"header cut short", good + std::string("PK\x03\x04\x14\x00", 6), 1},
      {"descriptor member, no directory, nothing after", good + Header(1, 0, 0, "b", 8) + "junk",
       2},
      {"junk before the first header", "abc" + good, 1},
  };
  // Each case must still recover, and must list only the members read before the bad header. For
  // example, "name past the end" claims a 60000-byte name but only 3 bytes follow, so just the
  // good member remains.
  for (const auto& c : cases) {
    const vorpa::zipformat::MemoryBytes bytes(
        {reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()});
    const auto recovered = vorpa::zipformat::RecoverFromLocalHeaders(bytes);
    ASSERT_TRUE(recovered) << c.what;
    EXPECT_EQ(recovered->entries.size(), c.listed) << c.what;
  }
}

}  // namespace
}  // namespace vorpazip
