// The zip engine: batching, actions, and extraction that stays inside its folder.
#include "platform/zipit/zipit.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/zipcomponent/archive_fixture.h"

namespace {

constexpr int16_t kYes = -1;

class ZipitEngine : public vorpazip::testing::ArchiveFixture {
 protected:
  int16_t Add(const std::string& file, int16_t action = 1, int16_t level = 9,
              int16_t storePath = 0) {
    return AddFile(Path("t.zip").c_str(), Path(file).c_str(), storePath, 0, action, level);
  }
  int16_t Extract(const std::string& member, int16_t usePath = 0, int16_t overwrite = kYes,
                  int16_t action = 1, const std::string& archive = "t.zip") {
    return ExtractFile(Path(archive).c_str(), member.c_str(), Path("out").c_str(), usePath,
                       overwrite, action);
  }
  size_t FilesIn(const std::string& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path(folder))) {
      count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
  }
  void SetUp() override {
    ArchiveFixture::SetUp();
    std::filesystem::create_directory(Path("out"));
  }
};

// Text that deflate shrinks but has to work for: words in random order.
constexpr const char* kWordsScript =
    "import random, sys\n"
    "r = random.Random(int(sys.argv[2]))\n"
    "words = [b'alpha', b'beta', b'gamma', b'delta', b'piece', b'split', b'zip', b'join']\n"
    "open(sys.argv[1], 'wb').write(b' '.join(r.choice(words) for _ in range(int(sys.argv[3]))))\n";

// An archive held in memory by the caller's writer; refuse: every write
// fails as on a full disk.
struct MemoryArchive {
  std::string bytes;
  bool refuse = false;
  static int32_t WriteAt(void* self, uint64_t offset, const void* data, uint64_t length) {
    auto& archive = *static_cast<MemoryArchive*>(self);
    if (archive.refuse) return ENOSPC;
    if (archive.bytes.size() < offset + length) archive.bytes.resize(offset + length);
    archive.bytes.replace(offset, length, static_cast<const char*>(data), length);
    return 0;
  }
};

// Through a writer the archive is the very file the same adds make, its
// empty form included, and nothing is made under its name; a write the
// writer refuses is the flush's failure with the system's reason.
TEST_F(ZipitEngine, AnArchiveThroughAWriterIsTheFileTheSameAddsMake) {
  Write("words.py", kWordsScript);
  Shell("mkdir -p in && python3 words.py in/text.txt 1 200000");
  Shell("head -c 3000000 /dev/urandom > in/noise.bin");  // its header rewritten megabytes back
  ASSERT_EQ(::mkfifo(Path("in/fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::vector<const char*> files;
    bool refuse;
  };
  const Case cases[] = {
      {"members", {"noise.bin", "text.txt"}, false},
      {"nothing added", {"fifo"}, false},
      {"a full disk", {"noise.bin"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path("t.zip"));
    for (const char* file : c.files) {
      AddFileAs(Path("t.zip").c_str(), Path(std::string("in/") + file).c_str(), file, 1, 9);
    }
    ASSERT_EQ(FlushArchive(), kYes);
    MemoryArchive memory;
    memory.refuse = c.refuse;
    ASSERT_EQ(SetArchiveWriter(Path("w.zip").c_str(), &MemoryArchive::WriteAt, &memory), kYes);
    for (const char* file : c.files) {
      AddFileAs(Path("w.zip").c_str(), Path(std::string("in/") + file).c_str(), file, 1, 9);
    }
    const int16_t flushed = FlushArchive();
    int32_t systemError = 0;
    const int32_t failure = LastFailure(&systemError);
    ASSERT_EQ(SetArchiveWriter(Path("w.zip").c_str(), nullptr, nullptr), kYes);
    EXPECT_FALSE(Exists("w.zip"));
    if (c.refuse) {
      EXPECT_EQ(flushed, 0);
      EXPECT_EQ(failure, kZipitSystemError);
      EXPECT_EQ(systemError, ENOSPC);
    } else {
      EXPECT_EQ(flushed, kYes);
      EXPECT_EQ(memory.bytes, ReadBytes("t.zip"));
    }
  }
}

TEST_F(ZipitEngine, LargeFilesAreDeflatedInBlocksOrStoredWhenTheyDoNotShrink) {
  Write("words.py", kWordsScript);
  Shell("mkdir -p in");
  Shell("python3 words.py in/text.txt 1 500000");        // about 3 MiB: three blocks
  Shell("head -c 3000000 /dev/urandom > in/noise.bin");  // stored, copied at the flush
  Shell("head -c 5000 /dev/urandom > in/small.bin");     // stored, kept when added
  for (const char* name : {"text.txt", "noise.bin", "small.bin"}) {
    EXPECT_EQ(Add(std::string("in/") + name), kYes) << name;
  }
  EXPECT_EQ(Add("in/text.txt", 1, 0), kYes);  // level 0 replaces it, stored
  EXPECT_EQ(Add("in/text.txt", 1, 9), kYes);  // and level 9 deflates it again
  ASSERT_EQ(FlushArchive(), kYes);
  // Stored data replaces stored members of the written archive: libzip must
  // copy it as it is, not take it for deflated data.
  Shell("head -c 2500000 /dev/urandom > in/noise.bin && head -c 4000 /dev/urandom > in/small.bin");
  for (const char* name : {"noise.bin", "small.bin"}) {
    EXPECT_EQ(Add(std::string("in/") + name), kYes) << name;
  }
  ASSERT_EQ(FlushArchive(), kYes);
  Shell("unzip -tq t.zip > /dev/null");
  // Each local header, written before its data and again after, agrees with
  // the central directory on the method and the CRC-32.
  Python(
      "import struct\n"
      "z = zipfile.ZipFile('t.zip')\n"
      "raw = open('t.zip', 'rb').read()\n"
      "for n in ['text.txt', 'noise.bin', 'small.bin']:\n"
      "    assert z.read(n) == open('in/' + n, 'rb').read(), n\n"
      "    i = z.getinfo(n)\n"
      "    method, _, _, crc = struct.unpack_from('<HHHI', raw, i.header_offset + 8)\n"
      "    assert (method, crc) == (i.compress_type, i.CRC), n\n"
      "kinds = {i.filename: i.compress_type for i in z.infolist()}\n"
      "assert kinds == {'text.txt': 8, 'noise.bin': 0, 'small.bin': 0}, kinds\n"
      "text = z.getinfo('text.txt')\n"
      "assert text.compress_size < text.file_size // 3\n");
}

TEST_F(ZipitEngine, AddedFilesAreWrittenWhenTheProcessExitsWithoutAFlush) {
  Write("in/a.txt", "kept at exit");
  EXPECT_EXIT(
      {
        AddFile(Path("t.zip").c_str(), Path("in/a.txt").c_str(), 0, 0, 1, 9);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  Python("assert zipfile.ZipFile('t.zip').read('a.txt') == b'kept at exit'\n");
}

// A host's waiter, as a window's: each wait runs on a thread of its own, and
// the waiter's own work leaves the calling thread's errno changed.
struct WaiterOnAnotherThread {
  int waits = 0;
  std::string named;  // a file whose name some wait comes after
  bool afterName = false;
  static void Wait(void* self, ZipitRunFn run, void* runContext) {
    auto& waiter = *static_cast<WaiterOnAnotherThread*>(self);
    ++waiter.waits;
    if (!waiter.named.empty() && std::filesystem::exists(waiter.named)) waiter.afterName = true;
    std::thread(run, runContext).join();
    errno = EINTR;
  }
};

// The engine's waits for the disk reach the waiter its host installs, and
// what fails there is told with the reason the system gave the call.
TEST_F(ZipitEngine, TheEnginesWaitsForTheDiskGoToTheHostsWaiter) {
  Shell("mkdir -p in && head -c 3000000 /dev/urandom > in/noise.bin");
  WaiterOnAnotherThread waiter;
  SetBlockingWaiter(&WaiterOnAnotherThread::Wait, &waiter);
  ASSERT_EQ(Add("in/noise.bin", 1, 0), kYes);
  ASSERT_EQ(FlushArchive(), kYes);
  EXPECT_GT(waiter.waits, 0) << "the archive's write and sync";
  const int flushWaits = waiter.waits;
  waiter.named = Path("out/noise.bin");
  ASSERT_EQ(Extract("noise.bin"), kYes);
  EXPECT_GT(waiter.waits, flushWaits) << "the member's write and sync";
  EXPECT_TRUE(waiter.afterName) << "the sync of the folder that keeps its name";
  EXPECT_EQ(ReadBytes("out/noise.bin"), ReadBytes("in/noise.bin"));

  // A file limit below the member's size: its long write fails with EFBIG.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{1 << 20, limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int16_t extracted = Extract("noise.bin", 0, kYes, 1);
  int32_t systemError = 0;
  const int32_t failure = LastFailure(&systemError);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_EQ(extracted, 0);
  EXPECT_EQ(failure, kZipitSystemError);
  EXPECT_EQ(systemError, EFBIG);

  SetBlockingWaiter(nullptr, nullptr);
  const int installedWaits = waiter.waits;
  ASSERT_EQ(Extract("noise.bin"), kYes);
  EXPECT_EQ(waiter.waits, installedWaits) << "removed";
}

// The engine's progress reports, each waiting out the engine's step between
// two reports, so that every chunk after it is told too.
struct ProgressRecord {
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  bool otherThread = false;
  std::thread::id caller = std::this_thread::get_id();
  static void Heard(void* self, uint64_t done, uint64_t total) {
    auto& record = *static_cast<ProgressRecord*>(self);
    record.calls.push_back({done, total});
    record.otherThread |= std::this_thread::get_id() != record.caller;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
};

// A member larger than one chunk is told while it is written, in bytes of its
// size rising to its end, on the caller's thread; a small one only by the
// caller's own step before it.
TEST_F(ZipitEngine, ExtractionToldTheBytesOfALargeMemberWhileItIsWritten) {
  Python(
      "z = zipfile.ZipFile('t.zip', 'w')\n"
      "z.writestr('stored.bin', os.urandom(2 << 20 | 4321))\n"
      "z.writestr('deflated.txt', b'split and join ' * 160000, zipfile.ZIP_DEFLATED)\n"
      "z.writestr('small.txt', b'small')\n");
  const struct {
    const char* member;
    uint64_t size;  // 0: no report
  } cases[] = {{"stored.bin", 2 << 20 | 4321}, {"deflated.txt", 15 * 160000}, {"small.txt", 0}};
  ProgressRecord record;
  SetProgressHandler(&ProgressRecord::Heard, &record);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    record.calls.clear();
    ASSERT_EQ(Extract(c.member), kYes);
    if (c.size == 0) {
      EXPECT_TRUE(record.calls.empty());
      continue;
    }
    ASSERT_GE(record.calls.size(), 2u);
    uint64_t last = 0;
    for (const auto& [done, total] : record.calls) {
      EXPECT_GT(done, last);
      EXPECT_EQ(total, c.size);
      last = done;
    }
    EXPECT_EQ(last, c.size);
  }
  SetProgressHandler(nullptr, nullptr);
  EXPECT_FALSE(record.otherThread);
  EXPECT_EQ(ReadBytes("out/deflated.txt").size(), 15u * 160000);
}

// The archive's writing tells each large stored file's copy with the number
// of the AddFile call that added it, counted from the last flush (a failed
// call counts too), and the plain progress handler hears none of it.
TEST_F(ZipitEngine, TheArchivesWriteToldEachStoredFilesCopyWithItsCall) {
  Shell("mkdir -p in && head -c 2100000 /dev/urandom > in/a.bin");
  Shell("head -c 3200000 /dev/urandom > in/b.bin && echo small > in/small.txt");
  struct Copy {
    int32_t call;
    uint64_t done;
    uint64_t total;
  };
  struct CopyRecord {
    std::vector<Copy> copies;
    static void Heard(void* self, int32_t call, uint64_t done, uint64_t total) {
      static_cast<CopyRecord*>(self)->copies.push_back({call, done, total});
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  } record;
  ProgressRecord plain;
  SetProgressHandler(&ProgressRecord::Heard, &plain);
  SetCopyProgressHandler(&CopyRecord::Heard, &record);
  // The second round starts its count again from 0.
  const struct {
    std::vector<std::string> files;
    std::vector<std::pair<int32_t, uint64_t>> told;  // call and size, in order
  } rounds[] = {
      {{"in/a.bin", "in/small.txt", "in/missing", "in/b.bin"}, {{0, 2100000}, {3, 3200000}}},
      {{"in/b.bin"}, {{0, 3200000}}}};
  for (const auto& round : rounds) {
    record.copies.clear();
    for (const auto& file : round.files) Add(file);
    ASSERT_EQ(FlushArchive(), kYes);
    std::vector<std::pair<int32_t, uint64_t>> told;
    uint64_t last = 0;
    for (const auto& copy : record.copies) {
      if (told.empty() || told.back().first != copy.call) {
        told.push_back({copy.call, copy.total});
        last = 0;
      }
      EXPECT_EQ(copy.total, told.back().second);
      EXPECT_GT(copy.done, last);
      last = copy.done;
      // Each copy's last report is its end.
      if (&copy == &record.copies.back() || (&copy + 1)->call != copy.call) {
        EXPECT_EQ(copy.done, copy.total);
      }
    }
    EXPECT_EQ(told, round.told);
  }
  SetCopyProgressHandler(nullptr, nullptr);
  SetProgressHandler(nullptr, nullptr);
  EXPECT_TRUE(plain.calls.empty());
  Shell("unzip -tq t.zip >/dev/null");
}

// Runs a pack in a child that is killed with SIGKILL at the engine's first
// progress report, then checks that no archive stands under the final name.
void KillDuringPack(const std::string& archive, const std::string& file, int16_t durable = kYes) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetProgressHandler([](void*, uint64_t, uint64_t) { ::raise(SIGKILL); }, nullptr);
    SetArchiveDurable(durable);
    AddFile(archive.c_str(), file.c_str(), 0, 0, 1, 9);
    FlushArchive();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_FALSE(std::filesystem::exists(archive));
}

TEST_F(ZipitEngine, AKillDuringAPackLeavesNoArchiveUnderTheFinalName) {
  Write("words.py", kWordsScript);
  Shell("mkdir -p in");
  Shell("python3 words.py in/text.txt 2 500000");
  Shell("head -c 3000000 /dev/urandom > in/noise.bin");
  KillDuringPack(Path("text.zip"), Path("in/text.txt"));      // while it is compressed
  KillDuringPack(Path("noise.zip"), Path("in/noise.bin"));    // while the archive is written
  KillDuringPack(Path("work.zip"), Path("in/noise.bin"), 0);  // a working archive, not flushed
}

// A stored file is read again, ahead of libzip, when the archive is written:
// one that shrank since it was added fails the flush, which writes nothing.
TEST_F(ZipitEngine, AStoredFileThatShrankBeforeTheFlushFailsIt) {
  Shell("mkdir -p in && head -c 3000000 /dev/urandom > in/noise.bin");
  ASSERT_EQ(Add("in/noise.bin"), kYes);
  std::filesystem::resize_file(Path("in/noise.bin"), 1500000);
  EXPECT_EQ(FlushArchive(), 0);
  int32_t systemError = 0;
  EXPECT_EQ(LastFailure(&systemError), kZipitSystemError);
  EXPECT_EQ(systemError, EIO);
  EXPECT_FALSE(Exists("t.zip"));
}

TEST_F(ZipitEngine, ABatchIsWrittenWholeAtTheFlushAndNotBefore) {
  for (int i = 0; i < 20; ++i) Write("in/f" + std::to_string(i), std::string(100, 'x'));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Add("in/f" + std::to_string(i)), kYes);
  EXPECT_FALSE(Exists("t.zip"));  // nothing under the final name yet
  EXPECT_EQ(FlushArchive(), kYes);
  Python("assert len(zipfile.ZipFile('t.zip').namelist()) == 20\n");
  EXPECT_EQ(FilesIn(""), 21u);  // the 20 inputs and the archive: no temporary left over
}

TEST_F(ZipitEngine, LevelsAndStoredPathsReachTheArchive) {
  Write("in/deep/a.txt", std::string(1000, 'a'));
  Write("in/b.txt", std::string(1000, 'b'));
  EXPECT_EQ(Add("in/deep/a.txt", 1, 0, kYes), kYes);
  EXPECT_EQ(Add("in/b.txt", 1, 9), kYes);
  EXPECT_EQ(Add("in/b.txt", 1, 10), 0);  // no such level
  EXPECT_EQ(Add("in/missing.txt"), 0);
  EXPECT_EQ(FlushArchive(), kYes);
  Python(
      "z = zipfile.ZipFile('t.zip')\n"
      "a = [i for i in z.infolist() if i.filename.endswith('in/deep/a.txt')][0]\n"
      "assert not a.filename.startswith('/') and a.compress_type == zipfile.ZIP_STORED\n"
      "assert z.getinfo('b.txt').compress_type == zipfile.ZIP_DEFLATED\n"
      "assert z.testzip() is None\n");
}

TEST_F(ZipitEngine, FreshenAndUpdateCompareModificationTimes) {
  Write("in/a.txt", "old");
  Write("in/n.txt", "new file");
  ASSERT_EQ(Add("in/a.txt"), kYes);
  EXPECT_EQ(Add("in/n.txt", 2), 0);     // freshen never adds
  EXPECT_EQ(Add("in/a.txt", 3), kYes);  // update: already current
  ASSERT_EQ(FlushArchive(), kYes);
  Write("in/a.txt", "newer");
  Shell("touch -d '+1 hour' in/a.txt");
  EXPECT_EQ(Add("in/a.txt", 2), kYes);
  EXPECT_EQ(Add("in/n.txt", 3), kYes);
  ASSERT_EQ(FlushArchive(), kYes);
  Python(
      "z = zipfile.ZipFile('t.zip')\n"
      "assert z.read('a.txt') == b'newer' and z.read('n.txt') == b'new file'\n");
}

TEST_F(ZipitEngine, ExtractionNeverLeavesTheDestination) {
  Python(
      "z = zipfile.ZipFile('evil.zip', 'w')\n"
      "for n in ['../up.txt', '/abs.txt', 'a/../../up2.txt', 'C:\\\\win.txt', 'ok/sub/in.txt',"
      " 'link/in.txt']:\n"
      "    z.writestr(n, 'x')\n"
      "z.close()\n");
  const struct {
    const char* member;
    int16_t usePath;
    int16_t result;
    const char* written;
  } cases[] = {
      {"../up.txt", kYes, 0, nullptr},
      {"/abs.txt", kYes, 0, nullptr},
      {"a/../../up2.txt", kYes, 0, nullptr},
      {"C:\\win.txt", kYes, 0, nullptr},
      {"ok/sub/in.txt", kYes, kYes, "out/ok/sub/in.txt"},
      {"../up.txt", 0, kYes, "out/up.txt"},  // the bare name only
      {"/abs.txt", 0, kYes, "out/abs.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extract(c.member, c.usePath, kYes, 1, "evil.zip"), c.result) << c.member;
    if (c.written != nullptr) {
      EXPECT_EQ(ReadBytes(c.written), "x") << c.member;
    }
  }
  // A link planted below the destination is not followed.
  std::filesystem::create_directory(Path("elsewhere"));
  std::filesystem::create_directory_symlink(Path("elsewhere"), Path("out/link"));
  EXPECT_EQ(Extract("link/in.txt", kYes, kYes, 1, "evil.zip"), 0);
  EXPECT_EQ(FilesIn("elsewhere"), 0u);
  EXPECT_FALSE(Exists("up.txt"));
  EXPECT_FALSE(Exists("up2.txt"));
}

TEST_F(ZipitEngine, LinksAndSetIdBitsAreNeverCreated) {
  Write("target.txt", "t");
  Write("tool", "#!/bin/sh\n");
  Shell("chmod 4755 tool && ln -s target.txt link && zip -q -y t.zip link tool");
  EXPECT_EQ(Extract("link"), 0);
  EXPECT_FALSE(Exists("out/link"));
  EXPECT_EQ(Extract("tool"), kYes);
  struct stat st {};
  ASSERT_EQ(::stat(Path("out/tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(ZipitEngine, ACorruptMemberFailsAndLeavesNothingBehind) {
  Write("a.txt", std::string(4000, 'a'));
  Write("out/a.txt", "keep me");
  Shell("zip -q -0 t.zip a.txt");
  Python(
      "d = bytearray(open('t.zip', 'rb').read())\n"
      "d[d.find(b'aaaa') + 100] = ord('b')\n"
      "open('t.zip', 'wb').write(d)\n");
  EXPECT_EQ(Extract("a.txt"), 0);
  EXPECT_EQ(ReadBytes("out/a.txt"), "keep me");
  EXPECT_EQ(FilesIn("out"), 1u);
}

TEST_F(ZipitEngine, OverwriteFalseKeepsAnExistingFile) {
  Write("a.txt", "from archive");
  Write("out/a.txt", "mine");
  Shell("zip -q t.zip a.txt");
  EXPECT_EQ(Extract("a.txt", 0, 0), 0);
  EXPECT_EQ(ReadBytes("out/a.txt"), "mine");
  EXPECT_EQ(Extract("a.txt", 0, kYes), kYes);
  EXPECT_EQ(ReadBytes("out/a.txt"), "from archive");
}

TEST_F(ZipitEngine, PipedAndStubbedArchivesExtract) {
  Write("a.txt", std::string(5000, 'a'));
  Shell("zip -q - a.txt | cat > piped.zip");
  EXPECT_EQ(Extract("a.txt", 0, kYes, 1, "piped.zip"), kYes);
  EXPECT_EQ(ReadBytes("out/a.txt"), std::string(5000, 'a'));
  Python(
      "open('sfx.bin', 'wb').write(b'\\x7fELF' + bytes(5000) + open('piped.zip', 'rb').read())\n");
  std::filesystem::remove(Path("out/a.txt"));
  EXPECT_EQ(Extract("a.txt", 0, kYes, 1, "sfx.bin"), kYes);
  EXPECT_EQ(ReadBytes("out/a.txt"), std::string(5000, 'a'));
}

TEST_F(ZipitEngine, DeletingTheLastMemberLeavesAValidEmptyArchive) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  Shell("zip -q t.zip a.txt b.txt");
  EXPECT_EQ(DeleteFile(Path("t.zip").c_str(), "a.txt"), kYes);
  EXPECT_EQ(DeleteFile(Path("t.zip").c_str(), "missing"), 0);
  EXPECT_EQ(DeleteFile(Path("t.zip").c_str(), "b.txt"), kYes);
  EXPECT_EQ(FlushArchive(), kYes);
  EXPECT_EQ(ReadBytes("t.zip").size(), 22u);
  Python("assert zipfile.ZipFile('t.zip').namelist() == []\n");
}

}  // namespace
