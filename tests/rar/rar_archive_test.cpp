#include "platform/rar/rar_archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/rar/unrar_library.h"

namespace vorpa {
namespace {

std::string Data(const std::string& name) {
  return std::string(VORPA_RAR_DATA) + "/" + name;
}

std::map<std::string, RarMember> ListMembers(const std::string& archiveName) {
  RarArchive archive(Data(archiveName), RarArchive::Mode::kList);
  EXPECT_EQ(archive.OpenResult(), unrar::kSuccess);
  std::map<std::string, RarMember> members;
  RarMember member;
  while (archive.ReadHeader(member) == unrar::kSuccess) {
    members[member.name] = member;
    archive.Process(unrar::kSkip, {});
  }
  return members;
}

TEST(UnrarLibrary, AMissingLibraryIsAnErrorThatNamesIt) {
  SetUnrarLibraryName("libvorpa-no-such-unrar.so.5");
  try {
    RarArchive archive(Data("rar5_stored.rar"), RarArchive::Mode::kList);
    ADD_FAILURE() << "no error";
  } catch (const RarLibraryError& error) {
    EXPECT_NE(std::string(error.what()).find("libvorpa-no-such-unrar.so.5"), std::string::npos)
        << error.what();
  }
  SetUnrarLibraryName("");
  EXPECT_NO_THROW(RarArchive(Data("rar5_stored.rar"), RarArchive::Mode::kList));
}

TEST(UnrarLibrary, TheEnvironmentChoosesTheLibrary) {
  ::setenv("VORPA_UNRAR_LIB", "libz.so.1", 1);  // loads, but has none of the functions
  try {
    Unrar();
    ADD_FAILURE() << "no error";
  } catch (const RarLibraryError& error) {
    EXPECT_NE(std::string(error.what()).find("RAROpenArchiveEx"), std::string::npos)
        << error.what();
  }
  ::unsetenv("VORPA_UNRAR_LIB");
  EXPECT_NO_THROW(Unrar());
}

TEST(RarArchive, ReportsSizesFoldersAndLinks) {
  auto members = ListMembers("test_read_format_rar.rar");
  ASSERT_EQ(members.size(), 5u);
  EXPECT_EQ(members["test.txt"].unpackedSize, 20u);
  EXPECT_FALSE(members["test.txt"].redirection);
  EXPECT_TRUE(members["testlink"].redirection);
  EXPECT_TRUE(members["testdir"].directory);

  members = ListMembers("test_read_format_rar5_hardlink.rar");
  EXPECT_TRUE(members["hardlink.txt"].redirection);
  EXPECT_FALSE(members["file.txt"].redirection);
}

TEST(RarArchive, NamesComeAsUtf8WhateverTheLocale) {
  // The test runs under the "C" locale, where the library alone loses them.
  const auto members = ListMembers("test_read_format_rar_unicode.rar");
  EXPECT_TRUE(members.count("abcdefghijklmnopqrsテスト.txt"));
  EXPECT_TRUE(members.count("表だよ/漢字長いファイル名long-filename-in-漢字.txt"));
}

TEST(RarArchive, AnArchiveWithEncryptedHeadersFailsToOpenWithoutAsking) {
  RarArchive archive(Data("test_read_format_rar5_encrypted_filenames.rar"),
                     RarArchive::Mode::kExtract);
  EXPECT_EQ(archive.OpenResult(), unrar::kMissingPassword);
  RarMember member;
  EXPECT_NE(archive.ReadHeader(member), unrar::kSuccess);
}

TEST(RarArchive, ReadsTheCommentOfAVolumeSet) {
  RarArchive archive(Data("rar5_comment_volumes.part1.rar"), RarArchive::Mode::kList);
  ASSERT_TRUE(archive.Comment().has_value());
  EXPECT_EQ(*archive.Comment(), "Archive comment: made for tests\nLine two\n");
}

}  // namespace
}  // namespace vorpa
