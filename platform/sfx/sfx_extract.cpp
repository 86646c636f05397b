#include "platform/sfx/sfx_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/files/posix_file.h"
#include "platform/zipit/member_names.h"

namespace vorpa::sfx {
namespace {

// Owns an open folder.
class Folder {
 public:
  explicit Folder(int fd) : fd_(fd) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }
  // Steps into (making it when missing) the subfolder name; a link there is
  // not followed.
  bool Enter(const std::string& name) {
    const bool there = ::mkdirat(fd_, name.c_str(), 0777) == 0 || errno == EEXIST;
    const int child =
        there ? ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    ::close(fd_);
    fd_ = child;
    return fd_ >= 0;
  }

 private:
  int fd_;
};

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
                        const zipformat::CentralEntry& member, const Folder& folder,
                        const std::string& name) {
  struct stat st {};
  if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    return "already there, kept";
  }
  // The folder is reached through its open descriptor, never by its path
  // again, so a link swapped in meanwhile cannot redirect the write.
  OutputFile out;
  if (!out.CreateIn(folder.fd(), name, ModeFor(member))) return out.ErrorText();
  const std::string failure = CopyMemberBytes(
      bytes, archive, member, [&](const uint8_t* data, size_t n) { return out.Write(data, n); });
  if (!failure.empty()) return failure == "cannot be written" ? out.ErrorText() : failure;
  if (!out.Finish() || !out.Commit(Replace::kNo)) return out.ErrorText();
  ::fsync(folder.fd());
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
      Folder folder(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      for (size_t i = 0; i + 1 < parts.size() && folder.fd() >= 0; ++i) folder.Enter(parts[i]);
      if (folder.fd() < 0) {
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
