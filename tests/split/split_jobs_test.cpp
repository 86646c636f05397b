// The list job behind the go button and the several-paths start.

#include "split/split_jobs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "platform/files/posix_file.h"
#include "split/sfx_builder.h"
#include "tests/support/components.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {
namespace {

namespace fs = std::filesystem;
using testing::ComponentBuilt;
using testing::kSfxStub;
using testing::kZipEngine;
using testing::TempFolder;
using testing::TestForm;

void WriteRandom(const std::string& path, size_t size) {
  std::mt19937 random(static_cast<uint32_t>(size));
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  std::ofstream(path, std::ios::binary) << bytes;
}

// report.doc listed for a pack job beside report.doc.zip, a file of the
// user's that is no archive.
void ListReportBesideTheUsersNotes(const TempFolder& dir, TestForm& t) {
  WriteRandom(dir / "report.doc", 2000);
  testing::WriteText(dir / "report.doc.zip", "the user's notes");
  t.form.Lista1 = {dir / "report.doc"};
  t.form.JobMode = "pack";
}

TEST(ListJob, RefusalsEndTheJobAndResetTheWindow) {
  struct Case {
    const char* what;
    const char* mode;
    int items;
    std::string text;
  };
  const Case cases[] = {
      {"empty list", "cortar", 0,
       "You have no select any file !\r\n\r\nThe process will be canceled ......"},
      {"no name for a pack of several files", "pack", 2,
       "You didn't write the name of the file !\r\n\r\nThe process will be canceled ......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    TestForm t("ing");
    for (int i = 0; i < c.items; ++i) t.form.Lista1.push_back(dir / std::to_string(i));
    t.form.JobMode = c.mode;
    t.form.WorkListShown = true;
    t.host.inputs = {std::string()};
    EXPECT_FALSE(cortar_dos_Click(t.form));
    EXPECT_EQ(t.host.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(t.host.boxes[0].style, DecodeBoxStyle(vbCritical));
    EXPECT_TRUE(t.form.Lista1.empty());
    EXPECT_FALSE(t.form.WorkListShown);
    EXPECT_TRUE(t.form.FraMasEnabled);
  }
}

TEST(ListJob, NoNameForACutOfSeveralFilesEndsTheProgram) {
  TestForm t;
  t.form.Lista1 = {"/a", "/b"};
  t.form.JobMode = "cortar";
  EXPECT_THROW(cortar_dos_Click(t.form), EndAtOnce);
}

TEST(ListJob, SeveralFilesArePackedAndCut) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  fs::create_directory(dir / "out");
  WriteRandom(dir / "a", 3000);
  WriteRandom(dir / "b", 4000);
  TestForm t("ing");
  t.form.Lista1 = {dir / "a", dir / "b"};
  t.form.JobMode = "cortar";
  t.form.PieceSize = 4096;
  t.host.inputs = {std::string("backup")};
  t.host.folders = {dir / "out"};
  ASSERT_TRUE(cortar_dos_Click(t.form));
  EXPECT_EQ(t.host.Texts().back(), "The file  " + dir / "out/backup" + "  was processed  !");
  EXPECT_EQ(t.host.boxes.back().title, "  Done !");
  EXPECT_TRUE(fs::exists(dir / "out/backup_kel.000"));
  EXPECT_TRUE(fs::exists(dir / "out/backup_kel.001"));
  EXPECT_TRUE(fs::exists(dir / "out/backup_kel.crc"));
  EXPECT_FALSE(fs::exists(dir / "out/backup_kel"));
  EXPECT_TRUE(t.form.Lista1.empty());
}

TEST(ListJob, FilesOfSeveralFoldersAskForTheFolderAndAreZipped) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  fs::create_directories(dir / "x");
  fs::create_directories(dir / "y");
  fs::create_directories(dir / "out");
  WriteRandom(dir / "x/a", 300);
  WriteRandom(dir / "y/b", 400);
  TestForm t("ing");
  t.form.Lista1 = {dir / "x/a", dir / "y/b"};
  t.form.CheckDest.checked = true;
  t.form.JobMode = "pack";
  t.host.inputs = {std::string("backup.rar")};
  t.host.folders = {dir / "out"};
  ASSERT_TRUE(cortar_dos_Click(t.form));
  EXPECT_TRUE(t.host.folders.empty());  // the destination was asked for
  EXPECT_TRUE(fs::exists(dir / "out/backup.zip"));
  EXPECT_FALSE(fs::exists(dir / "out/backup.rar"));
}

// Files of one name from several folders, one of them differing only in
// letter case, each become a member of their own.
TEST(ListJob, SameNamesFromSeveralFoldersAreAllPacked) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  const std::vector<std::string> files = {"a/x.bin", "b/x.bin", "b/X.BIN"};
  for (size_t i = 0; i < files.size(); ++i) WriteRandom(dir / files[i], 100 + i);
  TestForm t("ing");
  for (const std::string& file : files) t.form.Lista1.push_back(dir / file);
  t.form.JobMode = "pack";
  t.host.inputs = {std::string("all")};
  t.host.folders = {dir.str()};
  ASSERT_TRUE(cortar_dos_Click(t.form));
  EXPECT_NE(t.host.Texts().back().find("It have 3 files"), std::string::npos);

  vorpazip::ZipUnzip zip;
  zip.SetFilename(dir / "all.zip");
  std::vector<std::string> members;
  for (int32_t i = 1; i <= zip.GetEntryNum(); ++i) members.push_back(zip.GetEntry(i).Filename);
  const std::vector<std::string> expected = {"x.bin", "b/x.bin", "b/X (2).BIN"};
  EXPECT_EQ(members, expected);
  fs::create_directory(dir / "out");
  EXPECT_EQ(zip.Extract(vorpazip::zipDefault, true, false, dir / "out"), 3);
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(testing::ReadText(dir / ("out/" + expected[i])), testing::ReadText(dir / files[i]))
        << files[i];
  }
}

// A file gone since it was listed, or a pipe, is left out: the rest is packed
// and cut, and the user learns how many were left out and why, as a failure.
TEST(ListJob, FilesThatCannotBePackedAreToldAndTheRestIsCut) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  WriteRandom(dir / "a", 3000);
  WriteRandom(dir / "c", 3000);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  TestForm t("ing");
  t.form.Lista1 = {dir / "a", dir / "gone", dir / "pipe", dir / "c"};
  t.form.JobMode = "cortar";
  t.form.PieceSize = 4096;
  t.host.inputs = {std::string("set")};
  t.host.folders = {dir.str()};
  EXPECT_FALSE(cortar_dos_Click(t.form));
  const std::vector<std::string> texts = t.host.Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "The file  " + dir / "set" + "  was processed  !");
  EXPECT_EQ(texts.back(), "2 file(s) were left out. The first one:\r\n" + dir / "gone" +
                              ": No such file or directory");
  std::string joined;
  for (const char* piece : {"set_kel.000", "set_kel.001"}) joined += testing::ReadText(dir / piece);
  testing::WriteText(dir / "joined.zip", joined);
  vorpazip::ZipUnzip zip;
  zip.SetFilename(dir / "joined.zip");
  ASSERT_EQ(zip.GetEntryNum(), 2);
  EXPECT_EQ(zip.GetEntry(1).Filename, "a");
  EXPECT_EQ(zip.GetEntry(2).Filename, "c");
}

// The job runs from its request alone; its outcome names the archive, the
// files packed, and every file left out in the order the user was told them:
// the gathering's first, then the packing's.
TEST(ListJob, TheOutcomeSaysWhatWasPackedAndWhatWasLeftOut) {
  TempFolder dir;
  WriteRandom(dir / "a", 3000);
  WriteRandom(dir / "c", 3000);
  TestForm t("ing");
  t.host.inputs = {std::string("bundle")};
  ListJobRequest request;
  request.files = {dir / "a", dir / "gone", dir / "c"};
  request.leftOut = {{dir / "locked", EACCES}};
  request.packOnly = true;
  request.nextToSource = true;
  const ListJobOutcome outcome = RunListJob(t.form.Jobs(), request);
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.archive, dir / "bundle.zip");
  EXPECT_EQ(outcome.packed, 2);
  std::vector<std::string> leftOut;
  for (const LeftOut& file : outcome.leftOut) leftOut.push_back(file.path);
  EXPECT_EQ(leftOut, (std::vector<std::string>{dir / "locked", dir / "gone"}));
  EXPECT_EQ(t.host.Texts().back(),
            "2 file(s) were left out. The first one:\r\n" + dir / "locked" + ": Permission denied");
  EXPECT_TRUE(t.host.folders.empty());  // next to the files: no folder asked for
}

TEST(FolderJob, TheOutcomeNamesWhereThePiecesWent) {
  TempFolder dir;
  fs::create_directories(dir / "photos");
  fs::create_directories(dir / "out");
  WriteRandom(dir / "photos/a.jpg", 6000);
  TestForm t("ing");
  t.host.folders = {dir / "out"};
  const FolderJobOutcome outcome =
      RunFolderJob(t.form.Jobs(), {dir / "photos", {dir / "photos/a.jpg"}, {}, 4096});
  EXPECT_TRUE(outcome.done);
  EXPECT_EQ(outcome.destination, dir / "out");
  EXPECT_TRUE(outcome.leftOut.empty());
  EXPECT_TRUE(fs::exists(dir / "out/photos_kel.001"));
}

// The self-extracting pack goes through a working archive of its own: a
// user's NAME.zip is neither added to nor removed.
TEST(ListJob, TheSelfExtractorLeavesAUsersZipAlone) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  ASSERT_TRUE(ComponentBuilt(kSfxStub));
  TempFolder dir;
  TestForm t("ing");
  ListReportBesideTheUsersNotes(dir, t);
  t.form.CheckSfx.checked = true;
  ASSERT_TRUE(cortar_dos_Click(t.form));
  EXPECT_EQ(testing::ReadText(dir / "report.doc.zip"), "the user's notes");
  EXPECT_EQ(testing::Names(dir.str()),
            (std::vector<std::string>{"report.doc", "report.doc.exe", "report.doc.zip"}));
  EXPECT_EQ(t.host.boxes.size(), 1u);
}

// A pack whose archive cannot be written (beyond a file size limit here, as
// on a full disk) is told with the system's reason under the archive's name,
// whether the data is stored or deflated and the archive cut, kept whole or
// made a self-extractor; nothing of it is left.
TEST(ListJob, AnArchiveThatCannotBeWrittenIsToldWithTheSystemsReasonAndLeavesNothing) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  struct Case {
    const char* what;
    bool deflated;
    const char* mode;
    int32_t pieceSize;
    bool sfx;
    const char* archive;
  };
  const Case cases[] = {
      {"cut, stored", false, "cortar", 65536, false, "a_kel"},
      {"cut, deflated", true, "cortar", 65536, false, "a_kel"},
      {"kept whole", false, "cortar", 1 << 20, false, "a_kel"},
      {"self-extractor", false, "pack", 0, true, "a.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.sfx && !fs::exists(TestForm::SysDir() + "sfx.dll")) continue;
    TempFolder dir;
    if (c.deflated) {
      // Hex digits: about half of their bytes stay after deflate.
      std::mt19937 random(7);
      std::string hex(600000, '0');
      for (char& digit : hex) digit = "0123456789abcdef"[random() % 16];
      testing::WriteText(dir / "a", hex);
    } else {
      WriteRandom(dir / "a", 300000);
    }
    TestForm t("ing");
    t.form.Lista1 = {dir / "a"};
    t.form.JobMode = c.mode;
    t.form.PieceSize = c.pieceSize;
    t.form.CheckSfx.checked = c.sfx;
    const auto packUnderLimit = [&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{100000, 100000};
      setrlimit(RLIMIT_FSIZE, &limit);
      const bool ok = cortar_dos_Click(t.form);
      for (const std::string& error : t.host.systemErrors) std::cerr << error << "|";
      for (const std::string& text : t.host.Texts()) {
        if (text.find("find that file") != std::string::npos) std::cerr << "not found told|";
      }
      for (const std::string& name : testing::Names(dir.str())) std::cerr << name << "|";
      std::exit(ok ? 1 : 0);
    };
    EXPECT_EXIT(packUnderLimit(), ::testing::ExitedWithCode(0),
                "^" + dir / c.archive + ": File too large\\|a\\|$");
  }
}

TEST(FolderJob, NamesItsSetAfterTheFolder) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  fs::create_directories(dir / "photos/2023");
  fs::create_directories(dir / "out");
  WriteRandom(dir / "photos/a.jpg", 3000);
  WriteRandom(dir / "photos/2023/b.jpg", 4000);
  fs::create_directory_symlink(dir / "photos", dir / "photos/2023/loop");
  testing::WriteText(dir / "out/photos.exe", "the user's own program");
  TestForm t("ing");
  t.form.CheckDest.checked = true;
  t.form.PieceSize = 4096;
  t.host.folders = {dir / "photos/", dir / "out"};
  ASSERT_TRUE(cortafolder_Click(t.form));
  EXPECT_EQ(t.host.Texts().back(), "The directory  " + dir / "photos/" + "  was processed !");
  for (const char* name : {"photos_kel.000", "photos_kel.001", "photos_kel.crc"}) {
    EXPECT_TRUE(fs::exists(dir / (std::string("out/") + name))) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "out/photos_kel"));
  EXPECT_EQ(testing::ReadText(dir / "out/photos.exe"), "the user's own program");
  EXPECT_FALSE(t.form.CheckDest.checked);
  EXPECT_TRUE(t.form.Lista1.empty());
  EXPECT_TRUE(t.form.FrmOpcEnabled);
  EXPECT_FALSE(t.form.OptionsShown);
}

TEST(FolderJob, QuestionsAskAgainOnNoAndEndOnYes) {
  TempFolder dir;
  fs::create_directories(dir / "empty");
  fs::create_directories(dir / "small");
  WriteRandom(dir / "small/a", 10);
  TestForm t("ing");
  // No folder: No asks again; an empty folder: No asks again; then too small.
  t.host.folders = {std::nullopt, dir / "empty", dir / "small"};
  t.host.answers = {BoxAnswer::No, BoxAnswer::No};
  EXPECT_FALSE(cortafolder_Click(t.form));
  ASSERT_EQ(t.host.boxes.size(), 3U);
  EXPECT_EQ(t.host.boxes[0].style, DecodeBoxStyle(vbYesNoQuestionNoDefault));
  EXPECT_EQ(t.host.boxes[1].style.icon, BoxIcon::None);
  EXPECT_EQ(t.host.boxes[2].style.icon, BoxIcon::Critical);
  EXPECT_TRUE(t.form.Lista1.empty());

  t.host.boxes.clear();
  t.host.folders = {std::nullopt};
  t.host.answers = {BoxAnswer::Yes};
  EXPECT_FALSE(cortafolder_Click(t.form));
  EXPECT_EQ(t.host.boxes.size(), 1U);
  EXPECT_TRUE(t.form.FrmOpcEnabled);
}

TEST(ListJob, OneFileIsPackedNextToItself) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  WriteRandom(dir / "report.doc", 2000);
  TestForm t("ing");
  t.form.Lista1 = {dir / "report.doc"};
  t.form.JobMode = "pack";
  ASSERT_TRUE(cortar_dos_Click(t.form));
  EXPECT_TRUE(fs::exists(dir / "report.doc.zip"));
  // The path as it is on disk, not in capitals: a path that does not exist.
  const std::string text = t.host.Texts().back();
  EXPECT_EQ(text.substr(0, text.find(" !")), "File was created " + dir / "report.doc.zip");
  EXPECT_NE(text.find("It have 1 files with a sum of 1.95 KB"), std::string::npos);
}

// Where files cannot be unnamed, the pieces have hidden names of ours until
// the set appears, and none is left whether the archive is cut or kept whole.
TEST(ListJob, HiddenPieceNamesGoWithTheJob) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  for (const int32_t pieceSize : {2048, 1 << 20}) {
    SCOPED_TRACE(pieceSize);
    TempFolder dir;
    WriteRandom(dir / "a", 3000);
    TestForm t("ing");
    t.form.Lista1 = {dir / "a"};
    t.form.JobMode = "cortar";
    t.form.PieceSize = pieceSize;
    OutputFile::UseNamedTemporaries(true);
    const bool ok = cortar_dos_Click(t.form);
    OutputFile::UseNamedTemporaries(false);
    ASSERT_TRUE(ok);
    const std::vector<std::string> cut = {"a", "a_kel.000", "a_kel.001", "a_kel.crc"};
    const std::vector<std::string> whole = {"a", "a.zip"};
    EXPECT_EQ(testing::Names(dir.str()), pieceSize == 2048 ? cut : whole);
  }
}

// A file at NAME_kel is the user's: it is neither cut in place of the new
// archive, nor packed into it, nor removed.
TEST(ListJob, AFileAtTheArchiveNameIsNeitherCutNorRemoved) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  TempFolder dir;
  WriteRandom(dir / "a", 3000);
  WriteRandom(dir / "a_kel", 5000);
  TestForm t("ing");
  t.form.Lista1 = {dir / "a"};
  t.form.JobMode = "cortar";
  t.form.PieceSize = 1024;
  ASSERT_TRUE(cortar_dos_Click(t.form));
  std::string joined;
  for (const char* piece : {"a_kel.000", "a_kel.001", "a_kel.002"})
    joined += testing::ReadText(dir / piece);
  EXPECT_EQ(joined.substr(0, 4), std::string("PK\3\4", 4));
  EXPECT_LT(joined.size(), 4000u) << "the 5000 bytes at a_kel were cut";
  EXPECT_EQ(fs::file_size(dir / "a_kel"), 5000u);
}

// A file at the pack job's archive name that is no zip archive is replaced
// only on Yes; on No the archive takes a free name, and the user's file stays.
TEST(ListJob, PackNeverSilentlyTakesOverAFileThatIsNoArchive) {
  ASSERT_TRUE(ComponentBuilt(kZipEngine));
  for (const BoxAnswer answer : {BoxAnswer::Yes, BoxAnswer::No}) {
    SCOPED_TRACE(answer == BoxAnswer::Yes ? "Yes" : "No");
    TempFolder dir;
    TestForm t("ing");
    ListReportBesideTheUsersNotes(dir, t);
    t.host.answers = {answer};
    ASSERT_TRUE(cortar_dos_Click(t.form));
    const std::string archive =
        dir / (answer == BoxAnswer::Yes ? "report.doc.zip" : "report.doc (2).zip");
    EXPECT_EQ(testing::ReadText(archive).substr(0, 4), std::string("PK\3\4", 4));
    if (answer == BoxAnswer::No) {
      EXPECT_EQ(testing::ReadText(dir / "report.doc.zip"), "the user's notes");
    }
    ASSERT_EQ(t.host.boxes.size(), 2u);
    EXPECT_EQ(t.host.boxes[0].text,
              "Target file (" + dir / "report.doc.zip" + ") already exists.\r\nOverwrite it?");
    EXPECT_EQ(t.host.boxes[1].text.substr(0, t.host.boxes[1].text.find(" !")),
              "File was created " + archive);
  }
}

// Copying a large archive behind the stub lets the window answer at least
// once per 64 MiB, not only when the executable is whole.
TEST(SelfExtractor, ALargeArchiveLetsTheWindowAnswerWhileItIsCopied) {
  struct CountingHost : testing::ScriptedHost {
    int events = 0;
    void DoEvents() override { ++events; }
  } host;
  const TempFolder dir;
  testing::WriteText(dir / "sfx.dll", "buts");
  const std::string archive = dir / "big.zip";
  testing::WriteBytes(archive, {});
  fs::resize_file(archive, uintmax_t{130} << 20);  // sparse
  testing::MemorySettings settings;
  vorpazip::ZipUnzip zip;
  Form1 form(host, settings, zip, dir.str() + "/");
  ASSERT_TRUE(BuildSelfExtractor(form.Jobs(), archive, archive, 1, 0));
  EXPECT_EQ(fs::file_size(dir / "big.exe"), (uintmax_t{130} << 20) + 4);
  EXPECT_GE(host.events, 130 / 64);
}

}  // namespace
}  // namespace vorpa
