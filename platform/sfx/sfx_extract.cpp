#include "platform/sfx/sfx_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <span>
#include <vector>

#include "platform/files/folder_chain.h"
#include "platform/files/output_batch.h"
#include "platform/files/posix_file.h"
#include "platform/zipit/member_names.h"

namespace vorpa::sfx {
namespace {

// The folder of parts (all but the last) below destination, made where
// missing, each step opened without following a link; opened once per batch.
std::shared_ptr<const FileDescriptor> FolderFor(const std::string& destination,
                                                const std::vector<std::string>& parts,
                                                OutputBatch& batch) {
  std::string key;
  for (size_t i = 0; i + 1 < parts.size(); ++i) key += parts[i] + '/';
  if (auto kept = batch.Folder(key)) return kept;
  const FileDescriptor root = OpenChosenFolder(destination);
  if (!root.valid()) return nullptr;
  FolderChainFailure ignored;
  FileDescriptor folder = OpenFolderBelow(root.get(), std::span(parts).first(parts.size() - 1),
                                          MakeMissing::kYes, ignored);
  if (!folder.valid()) return nullptr;
  auto kept = std::make_shared<const FileDescriptor>(std::move(folder));
  batch.KeepFolder(key, kept);
  return kept;
}

// Permissions stored by a Unix packer are kept when they let the owner read
// and write (never the set-id or sticky bits); otherwise the usual ones. The
// umask applies as to any new file.
unsigned ModeFor(const zipformat::CentralEntry& member) {
  constexpr uint8_t kUnixSystem = 3;
  const unsigned stored = (member.externalAttributes >> 16) & 0777;
  return member.hostSystem == kUnixSystem && (stored & 0600) == 0600 ? stored : 0666;
}

// The member written whole under name in folder and handed to the batch
// under tag, or the reason it was not.
std::string WriteMember(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                        const zipformat::CentralEntry& member,
                        const std::shared_ptr<const FileDescriptor>& folder,
                        const std::string& name, OutputBatch& batch, size_t tag) {
  batch.Before(*folder, name);
  struct stat st {};
  if (::fstatat(folder->get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return "already there, kept";
  }
  // The folder is reached through its open descriptor, never by its path
  // again, so a link swapped in meanwhile cannot redirect the write.
  auto out = std::make_unique<OutputFile>();
  if (!out->CreateIn(folder->get(), name, ModeFor(member))) return out->ErrorText();
  const std::string failure = CopyMemberBytes(
      bytes, archive, member, [&](const uint8_t* data, size_t n) { return out->Write(data, n); });
  if (!failure.empty()) return failure == "cannot be written" ? out->ErrorText() : failure;
  if (!out->Close()) return out->ErrorText();
  batch.Add(std::move(out), folder, Replace::kNo, member.size, tag);
  return {};
}

}  // namespace

ExtractSummary ExtractArchive(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                              const std::string& destination,
                              const std::function<void(const std::string&)>& tell) {
  const auto& members = archive.directory.entries;
  // Every member's line waits for the one commit of the whole batch: a member
  // is told as extracted only once it is on the disk under its name.
  std::vector<std::string> failures(members.size());
  std::vector<bool> isFile(members.size(), false);
  OutputBatch batch;
  for (size_t m = 0; m < members.size(); ++m) {
    const auto& member = members[m];
    const auto checked =
        zipit::CheckMemberName(archive.names[m], true, zipformat::FromDosHost(member));
    const auto& parts = checked.parts;
    std::string& failure = failures[m];
    failure = checked.problem == zipit::NameProblem::kNone
                  ? MemberRefusal(member)
                  : zipit::NameProblemText(checked.problem);
    if (!failure.empty()) continue;
    const auto folder = FolderFor(destination, parts, batch);
    if (!folder) {
      failure = "its folder cannot be made";
    } else if (!parts.back().empty()) {
      failure = WriteMember(bytes, archive, member, folder, parts.back(), batch, m);
      isFile[m] = true;
    }
  }
  for (const auto& lost : batch.Commit()) failures[lost.tag] = SystemErrorText(lost.error);

  ExtractSummary summary;
  for (size_t m = 0; m < members.size(); ++m) {
    // The names come with their other control bytes as %XX; a NUL, which
    // refused the member, is shown as "?".
    std::string shown = archive.names[m];
    std::replace(shown.begin(), shown.end(), '\0', '?');
    if (failures[m].empty()) {
      if (isFile[m]) ++summary.extracted;
      tell("  " + shown);
    } else {
      ++summary.refused;
      tell("  " + shown + ": " + failures[m]);
    }
  }
  return summary;
}

}  // namespace vorpa::sfx
