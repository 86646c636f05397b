// The made NAME.exe as its receiver runs it: the real stub from the component
// folder, run with an empty environment in an empty folder, and fed a hostile
// archive.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "split/sfx_builder.h"
#include "split/split_jobs.h"
#include "tests/support/components.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ComponentBuilt;
using testing::kZipEngine;
using testing::Names;
using testing::ReadBytes;
using testing::TempFolder;
using testing::TestForm;
using testing::WriteBytes;

struct Outcome {
  int status;
  std::string output;
};

// Runs command through the shell with stderr folded into stdout, so one string holds all the text.
// pclose gives a wait status: a normal exit yields its code, while a signal or a failed popen
// yields -1, which no test expects.
Outcome Shell(const std::string& command) {
  Outcome run{-1, {}};
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = pipe ? ::pclose(pipe) : -1;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Single quotes keep a temporary folder's path one shell word, whatever spaces it holds.
std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// The stub in its right byte order, as a made file starts.
Bytes Stub() {
  // sfx.dll keeps the stub byte-reversed, so {1,2,3,4} on disk starts a made file as {4,3,2,1}.
  Bytes stub = ReadBytes(TestForm::SysDir() + "sfx.dll");
  std::reverse(stub.begin(), stub.end());
  return stub;
}

// Packs through the form itself, then checks that unzip still lists the member past the stub in
// front of it.
TEST(SelfExtractorRun, APackedFileComesBackByteExactWithoutOurLibraries) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  const Bytes report = testing::Pattern(700000);
  WriteBytes(dir / "report.doc", report);
  TestForm t("ing");
  t.form.Lista1 = {dir / "report.doc"};
  t.form.JobMode = "pack";
  t.form.CheckSfx.visible = true;
  t.form.CheckSfx.checked = true;
  ASSERT_TRUE(cortar_dos_Click(t.form)) << ::testing::PrintToString(t.host.Texts());
  EXPECT_EQ(Names(dir.str()), (std::vector<std::string>{"report.doc", "report.doc.exe"}));
  EXPECT_NE(Shell("unzip -l " + Quoted(dir / "report.doc.exe")).output.find(" report.doc\n"),
            std::string::npos);

  TempFolder empty;
  fs::copy_file(dir / "report.doc.exe", empty / "report.doc.exe");
  fs::permissions(empty / "report.doc.exe", fs::perms(0755));
  // env -i with an empty LD_LIBRARY_PATH leaves the stub no inherited paths to the project's
  // libraries, and /dev/null on stdin means any prompt meets end of input instead of waiting.
  const Outcome run = Shell("cd " + Quoted(empty.str()) +
                            " && env -i LD_LIBRARY_PATH= ./report.doc.exe </dev/null");
  EXPECT_EQ(run.status, 0) << run.output;
  // With no folder argument the stub extracts into a folder named after itself without .exe, in
  // the current folder.
  EXPECT_EQ(ReadBytes(empty / "report.doc/report.doc"), report);
  EXPECT_NE(run.output.find("1 of 1 files extracted into "), std::string::npos) << run.output;

  // A second run does not mix into the first folder.
  EXPECT_EQ(Shell("cd " + Quoted(empty.str()) + " && ./report.doc.exe </dev/null").status, 0);
  // The first folder now exists, so the second run takes the next free name rather than writing
  // into it.
  EXPECT_EQ(ReadBytes(empty / "report.doc (2)/report.doc"), report);
}

TEST(SelfExtractorRun, AHostileArchiveWritesNothingOutsideItsFolder) {
  TempFolder dir;
  ASSERT_EQ(Shell("python3 " + Quoted(HOSTILE_ZIP_SCRIPT) + " " + Quoted(dir / "h.zip")).status, 0);
  // The stub followed directly by the zip is the layout the builder makes, so no builder is needed
  // to test the running side.
  Bytes exe = Stub();
  const Bytes zip = ReadBytes(dir / "h.zip");
  exe.insert(exe.end(), zip.begin(), zip.end());
  WriteBytes(dir / "h.exe", exe);
  fs::permissions(dir / "h.exe", fs::perms(0755));
  fs::remove(dir / "h.zip");
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "elsewhere");
  // out/linkdir points outside out, so a member under linkdir/ would land in elsewhere if the stub
  // followed links.
  fs::create_directory_symlink(dir / "elsewhere", dir / "out/linkdir");
  ::unlink("/tmp/vorpa-sfx-absolute.txt");

  const Outcome run = Shell(Quoted(dir / "h.exe") + " " + Quoted(dir / "out") + " </dev/null");
  // Exit status 1 here means some members were refused while the rest were still extracted.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(Names(dir.str()), (std::vector<std::string>{"elsewhere", "h.exe", "out"}));
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
  EXPECT_FALSE(fs::exists("/tmp/vorpa-sfx-absolute.txt"));
  EXPECT_EQ(Names(dir / "out"),
            (std::vector<std::string>{"good.txt", "linkdir", "setuid.sh", "sub"}));
  EXPECT_EQ(Names(dir / "out/sub"), std::vector<std::string>{"inner.txt"});
  EXPECT_EQ(testing::ReadText(dir / "out/good.txt").size(), 1100u) << "the first one is kept";
  // The member is extracted, but its set-user-ID bit must not be.
  EXPECT_EQ(fs::status(dir / "out/setuid.sh").permissions() & fs::perms::set_uid, fs::perms::none);
  for (const char* told :
       {"../escape.txt: a name outside the folder",
        "..?x/escaped.txt: a name with control characters", "link: a link or device",
        "device: a link or device", "linkdir/through-link.txt: its folder cannot be made",
        "bad-crc.txt: damaged archive (CRC-32 differs)",
        "longer.txt: damaged archive (longer than stored)", "good.txt: already there, kept",
        "3 of 14 files extracted"}) {
    EXPECT_NE(run.output.find(told), std::string::npos) << told << "\n" << run.output;
  }
}

TEST(SelfExtractorRun, ADirectoryShorterThanItsCountIsADamagedArchive) {
  TempFolder dir;
  // FOREIGN_ARCHIVES_SCRIPT is a string literal joined to its neighbours at compile time, so it is
  // not passed through Quoted.
  ASSERT_EQ(Shell("cd " + Quoted(dir.str()) + " && python3 " FOREIGN_ARCHIVES_SCRIPT " .").status,
            0);
  Bytes exe = Stub();
  const Bytes zip = ReadBytes(dir / "short_directory.zip");
  exe.insert(exe.end(), zip.begin(), zip.end());
  WriteBytes(dir / "t.exe", exe);
  fs::permissions(dir / "t.exe", fs::perms(0755));
  const Outcome run = Shell(Quoted(dir / "t.exe") + " " + Quoted(dir / "out") + " </dev/null");
  // Both listed members come out, yet the shortfall against the count of 3 still makes the run
  // fail.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("2 of 2 files extracted"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("The archive is damaged: its directory holds 2 of the 3 members"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(SelfExtractorRun, WithoutAnArchiveItSaysSo) {
  TempFolder dir;
  WriteBytes(dir / "bare.exe", Stub());
  fs::permissions(dir / "bare.exe", fs::perms(0755));
  // A bare stub has nothing after it to extract, so it must fail with status 1 and create no
  // folder.
  const Outcome run = Shell(Quoted(dir / "bare.exe") + " </dev/null");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no archive found"), std::string::npos) << run.output;
  EXPECT_EQ(Names(dir.str()), std::vector<std::string>{"bare.exe"});
}

}  // namespace
}  // namespace vorpa
