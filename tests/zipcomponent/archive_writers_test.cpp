// Archives as other writers make them (Info-ZIP from a pipe, with forced zip64,
// with a folder tree, with a FIFO; Python with code page 437 names, data
// descriptors and forced zip64) and as our own pack makes them: every member
// extracts byte-exact and the count is right.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/zipcomponent/archive_fixture.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpazip {
namespace {

using Files = std::map<std::string, std::string>;  // extracted name -> bytes

class ArchiveWriters : public testing::ArchiveFixture {
 protected:
  void SetUp() override {
    ArchiveFixture::SetUp();
    std::string mixed;
    for (int i = 0; i < 200000; ++i) mixed += static_cast<char>((i * 7919) % 251);
    Write("in/a.txt", "alpha alpha alpha\n");
    Write("in/b.bin", mixed);
    Write("in/dir/sub/c.txt", "deep");
  }
  std::string In(const std::string& name) { return ReadBytes("in/" + name); }

  // Extracts every member with its folders into a fresh folder and compares
  // the files found there with want.
  void ExpectExtracts(const std::string& archive, const Files& want) {
    SCOPED_TRACE(archive);
    const std::string out = "out-" + archive;
    Shell("mkdir " + out);
    ZipUnzip zip;
    zip.SetFilename(Path(archive));
    EXPECT_EQ(zip.Extract(zipDefault, true, true, Path(out)), static_cast<int32_t>(want.size()));
    Files got;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path(out))) {
      if (!entry.is_regular_file()) continue;
      const std::string name = std::filesystem::relative(entry.path(), Path(out)).string();
      got[name] = ReadBytes(out + "/" + name);
    }
    std::vector<std::string> gotNames, wantNames;
    for (const auto& [name, bytes] : got) gotNames.push_back(name);
    for (const auto& [name, bytes] : want) wantNames.push_back(name);
    ASSERT_EQ(gotNames, wantNames);
    for (const auto& [name, bytes] : want) EXPECT_TRUE(got[name] == bytes) << name;
  }
};

TEST_F(ArchiveWriters, InfoZipFromAPipeWithForcedZip64AndWithAFolderTree) {
  Shell("zip -q - - < in/b.bin > stdin.zip");
  Shell("cd in && zip -q -fz ../fz.zip a.txt b.bin");
  Shell("cd in && zip -q -r ../tree.zip a.txt dir");
  ExpectExtracts("stdin.zip", {{"-", In("b.bin")}});
  ExpectExtracts("fz.zip", {{"a.txt", In("a.txt")}, {"b.bin", In("b.bin")}});
  ExpectExtracts("tree.zip", {{"a.txt", In("a.txt")}, {"dir/sub/c.txt", In("dir/sub/c.txt")}});
}

TEST_F(ArchiveWriters, AMemberReadFromAFifoExtractsAsARegularFile) {
  Shell("mkfifo fifo && (cat in/b.bin > fifo &) && zip -q -FI fifo.zip fifo");
  ExpectExtracts("fifo.zip", {{"fifo", In("b.bin")}});
}

TEST_F(ArchiveWriters, PythonCodePageNamesDataDescriptorsAndForcedZip64) {
  // Names from a Windows machine: code page 437 bytes, no UTF-8 flag.
  Python(
      "zipfile.ZipInfo._encodeFilenameFlags = lambda self: (self.filename.encode('cp437'), "
      "self.flag_bits)\n"
      "z = zipfile.ZipFile('cp437.zip', 'w', zipfile.ZIP_DEFLATED)\n"
      "for name, data in [('A\\u00f1o 2024.txt', b'year'), ('\\u00c7a/\\u00e9t\\u00e9.txt', "
      "b'summer')]:\n"
      "    info = zipfile.ZipInfo(name)\n"
      "    info.create_system = 0\n"
      "    z.writestr(info, data)\n"
      "z.close()\n"
      "assert b'A\\xa4o' in open('cp437.zip', 'rb').read()\n"
      "b = open('in/b.bin', 'rb').read()\n"
      "z = zipfile.ZipFile('z64.zip', 'w', zipfile.ZIP_DEFLATED)\n"
      "for name in ['x.bin', 'y.bin']:\n"
      "    with z.open(name, 'w', force_zip64=True) as f: f.write(b)\n"
      "z.close()\n");
  // Written to a pipe, every member gets a data descriptor.
  Write("stream.py",
        "import zipfile, sys\n"
        "z = zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED)\n"
        "z.writestr('one.txt', b'first')\n"
        "z.writestr('two.bin', open('in/b.bin', 'rb').read())\n"
        "z.writestr('three.txt', b'third')\n"
        "z.close()\n");
  Shell("python3 stream.py | cat > descriptors.zip");
  ExpectExtracts("cp437.zip", {{"Año 2024.txt", "year"}, {"Ça/été.txt", "summer"}});
  ExpectExtracts("descriptors.zip",
                 {{"one.txt", "first"}, {"two.bin", In("b.bin")}, {"three.txt", "third"}});
  ExpectExtracts("z64.zip", {{"x.bin", In("b.bin")}, {"y.bin", In("b.bin")}});
}

TEST_F(ArchiveWriters, OurOwnPackKeepsNamesThatAreNotUtf8) {
  const std::string latin1 = "caf\xe9.txt";
  Write("in/" + latin1, "bytes of a Latin-1 name");
  ZipUnzip zip;
  zip.SetFilename(Path("own.zip"));
  ASSERT_EQ(zip.Add({Path("in/*")}, zipDefault, false, false, false, zipMax), 3);
  Shell("unzip -tq own.zip > /dev/null");
  ExpectExtracts(
      "own.zip",
      {{"a.txt", In("a.txt")}, {"b.bin", In("b.bin")}, {latin1, "bytes of a Latin-1 name"}});
}

// Every file in a folder (not below it), by name.
Files FilesIn(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[entry.path().filename()] = vorpa::testing::ReadText(entry.path());
  }
  return files;
}

std::vector<std::string> Contents(const Files& files) {
  std::vector<std::string> contents;
  for (const auto& [name, bytes] : files) contents.push_back(bytes);
  std::sort(contents.begin(), contents.end());
  return contents;
}

// Shapes that other writers make: extracted as the program extracts (every
// member straight into one folder), each member that unzip -l lists comes out,
// every file that unzip -j writes comes out with the same bytes (unzip itself
// loses a Shift-JIS name whose second byte is a backslash), and the names read
// as they were written.
TEST_F(ArchiveWriters, ForeignShapesComeBackAsUnzipGivesThem) {
  Shell("python3 '" FOREIGN_ARCHIVES_SCRIPT "' .");
  Write("tree/dir/one.txt", "first of the folder");
  Write("tree/dir/two.txt", std::string(3000, '2'));
  Shell("cd tree && zip -q -r - dir | cat > ../folder_then_descriptors.zip");
  const struct {
    const char* archive;
    std::vector<std::string> names;
  } cases[] = {
      {"junk.zip", {"junk0.txt", "junk1.txt", "junk2.txt", "junk3.txt"}},
      {"empty_first.zip", {"after.txt", "empty.txt", "last.txt"}},
      {"folder_then_descriptors.zip", {"one.txt", "two.txt"}},
      {"backslash.zip", {"x\\y.txt", "y.txt", "z.txt"}},
      {"unicode_path.zip", {"plain.txt", "résumé ✓.txt"}},
      {"shift_jis.zip", {"ソ.txt", "報告.txt", "表.txt"}},
      {"gbk.zip", {"中文.txt", "文件.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string ours = std::string("ours-") + c.archive;
    const std::string theirs = std::string("unzip-") + c.archive;
    Shell("mkdir " + ours + " " + theirs + " && (unzip -j -o -qq " + c.archive + " -d " + theirs +
          " 2>/dev/null || true) && unzip -Z1 " + c.archive + " | grep -cv '/$' > listed.txt");
    ZipUnzip zip;
    zip.SetFilename(Path(c.archive));
    EXPECT_FALSE(zip.Damaged());
    const int32_t count = zip.Extract(zipDefault, false, true, Path(ours));
    const Files got = FilesIn(Path(ours));
    const Files want = FilesIn(Path(theirs));
    EXPECT_EQ(count, std::stoi(ReadBytes("listed.txt")));
    EXPECT_EQ(got.size(), static_cast<size_t>(count));
    const auto gotContents = Contents(got);
    for (const auto& bytes : Contents(want)) {
      EXPECT_TRUE(std::binary_search(gotContents.begin(), gotContents.end(), bytes)) << bytes;
    }
    std::vector<std::string> names;
    for (const auto& [name, bytes] : got) names.push_back(name);
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace
}  // namespace vorpazip
