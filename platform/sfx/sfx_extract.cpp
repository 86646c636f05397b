#include "platform/sfx/sfx_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/files/folder_chain.h"
#include "platform/files/posix_file.h"
#include "platform/zipit/member_names.h"

namespace vorpa::sfx {
namespace {

// Permissions stored by a Unix packer are kept when they let the owner read
// and write (never the set-id or sticky bits); otherwise the usual ones. The
// umask applies as to any new file.
unsigned ModeFor(const zipformat::CentralEntry& member) {
  constexpr uint8_t kUnixSystem = 3;
  const unsigned stored = (member.externalAttributes >> 16) & 0777;
  return member.hostSystem == kUnixSystem && (stored & 0600) == 0600 ? stored : 0666;
}

// The member written whole under name in folder, or the reason it was not.
std::string WriteMember(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                        const zipformat::CentralEntry& member, const FileDescriptor& folder,
                        const std::string& name) {
  struct stat st {};
  if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return "already there, kept";
  }
  // The folder is reached through its open descriptor, never by its path
  // again, so a link swapped in meanwhile cannot redirect the write.
  OutputFile out;
  if (!out.CreateIn(folder.get(), name, ModeFor(member))) return out.ErrorText();
  const std::string failure = CopyMemberBytes(
      bytes, archive, member, [&](const uint8_t* data, size_t n) { return out.Write(data, n); });
  if (!failure.empty()) return failure == "cannot be written" ? out.ErrorText() : failure;
  if (!out.Finish() || !out.Commit(Replace::kNo)) return out.ErrorText();
  ::fsync(folder.get());
  return {};
}

}  // namespace

ExtractSummary ExtractArchive(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                              const std::string& destination,
                              const std::function<void(const std::string&)>& tell) {
  ExtractSummary summary;
  const auto& members = archive.directory.entries;
  for (size_t m = 0; m < members.size(); ++m) {
    const auto& member = members[m];
    const std::string& name = archive.names[m];
    const auto checked = zipit::CheckMemberName(name, true, zipformat::FromDosHost(member));
    const auto& parts = checked.parts;
    std::string failure = checked.problem == zipit::NameProblem::kNone
                              ? MemberRefusal(member)
                              : zipit::NameProblemText(checked.problem);
    if (failure.empty()) {
      const FileDescriptor root = OpenChosenFolder(destination);
      FolderChainFailure ignored;
      const FileDescriptor folder =
          root.valid() ? OpenFolderBelow(root.get(), std::span(parts).first(parts.size() - 1),
                                         MakeMissing::kYes, ignored)
                       : FileDescriptor();
      if (!folder.valid()) {
        failure = "its folder cannot be made";
      } else if (!parts.back().empty()) {
        failure = WriteMember(bytes, archive, member, folder, parts.back());
        if (failure.empty()) ++summary.extracted;
      }
    }
    // The names come with their other control bytes as %XX; a NUL, which
    // refused the member, is shown as "?".
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '\0', '?');
    if (failure.empty()) {
      tell("  " + shown);
    } else {
      ++summary.refused;
      tell("  " + shown + ": " + failure);
    }
  }
  return summary;
}

}  // namespace vorpa::sfx
