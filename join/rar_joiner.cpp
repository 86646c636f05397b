#include "join/rar_joiner.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "core/job_cancel.h"
#include "core/progress_step.h"
#include "core/utility.h"
#include "join/join_common.h"
#include "platform/files/file_queries.h"
#include "platform/files/folder_chain.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "platform/rar/member_path.h"
#include "platform/rar/rar_archive.h"

namespace vorpa {
namespace {

// done × 100 / total in the "0.0#" form: two decimals at most.
double Percent(uint64_t done, uint64_t total) {
  const double value = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  return std::round(value * 100.0) / 100.0;
}

// Progress by bytes; by members when every member is empty, so an archive of
// empty files still moves the bar instead of dividing by zero.
double PercentDone(uint64_t doneBytes, uint64_t totalBytes, uint64_t doneMembers,
                   uint64_t totalMembers) {
  if (totalBytes > 0) return Percent(doneBytes, totalBytes);
  if (totalMembers > 0) return Percent(doneMembers, totalMembers);
  return 100.0;
}

// Hard links and file copies are copied through a buffer of this size.
constexpr size_t kCopyBlock = size_t{1} << 20;

struct Totals {
  uint64_t bytes = 0;
  uint64_t members = 0;
};

// The message for an archive that could not be opened, or whose helper was
// lost on the way.
void ShowOpenError(Form1& form, const RarArchive& archive, int code, const std::string& path) {
  if (code == kRarHelperLost) {
    ShowErrorBox(form, form.LoadMessage(94) + path + " (" + archive.HelperEnding() + ")");
  } else {
    ShowRarOpenError(form, code, path);
  }
}

bool IsLost(int status) {
  return status == kRarLibraryLost || status == kRarHelperLost || status == kRarStopped;
}

// The window answers, and the user may stop, within a member of any size.
// done: the archive's bytes decoded before the current member.
class MemberProgress {
 public:
  MemberProgress(Form1& form, uint64_t total) : form_(form), total_(total) {}
  void Start(const std::string& name, uint64_t done) {
    name_ = name;
    done_ = done;
    inMember_ = 0;
    shown_ = 0;
  }
  bool Going(uint64_t bytes) {
    inMember_ += bytes;
    if (inMember_ - shown_ >= static_cast<uint64_t>(kProgressStep) || bytes == 0) {
      shown_ = inMember_;
      form_.host.ShowItemProgress(name_, static_cast<int64_t>(done_ + inMember_),
                                  static_cast<int64_t>(total_));
      form_.host.DoEvents();
    }
    return !form_.host.CancelRequested();
  }

 private:
  Form1& form_;
  uint64_t total_;
  std::string name_;
  uint64_t done_ = 0;
  uint64_t inMember_ = 0;
  uint64_t shown_ = 0;
};

// First pass: the sizes, for the progress of the second, and the number of
// members, so that members the second pass never reaches are counted as not
// extracted. Returns nullopt when the archive cannot be opened (its message is
// shown).
std::optional<Totals> MeasureArchive(Form1& form, const std::string& path) {
  RarArchive archive(path, RarArchive::Mode::kList);
  if (archive.OpenResult() != unrar::kSuccess) {
    ShowOpenError(form, archive, archive.OpenResult(), path);
    return std::nullopt;
  }
  Totals totals;
  RarMember member;
  archive.SetProgressHook([&form](uint64_t) {
    form.host.DoEvents();
    return !form.host.CancelRequested();
  });
  int status = archive.ReadHeader(member);
  while (status == unrar::kSuccess) {
    // The test's own result is not needed here; the extraction reports it.
    status = archive.Test();
    if (IsLost(status)) break;
    totals.bytes += member.unpackedSize;
    ++totals.members;
    form.host.DoEvents();
    StopIfCancelled(form.host);
    status = archive.ReadHeader(member);
  }
  // A signal to the whole terminal reaches the helper too.
  StopIfCancelled(form.host);
  if (IsLost(status)) {
    ShowOpenError(form, archive, status, path);
    return std::nullopt;
  }
  return totals;
}

// Why a member is not extracted at all, or empty text when it may be.
std::string RefusalOf(const RarMember& member, const std::optional<std::string>& relative,
                      const std::optional<std::string>& copySource) {
  if (!relative) return "Unsafe name, not extracted: " + member.name;
  if (member.redirection) return "Link not extracted: " + member.name;
  // A hard link or file copy reads nothing but a member extracted before it.
  if (!member.copyOf.empty() && !copySource) return "Link not extracted: " + member.name;
  if (member.special) return "Special file not extracted: " + member.name;
  // No password is asked for; decoding it anyway would only derail the
  // library for the members after it.
  if (member.encrypted) return "Encrypted file, no password given";
  return {};
}

// The relative paths of the files this extraction wrote: the members that a
// hard link or file copy may repeat.
using Written = std::set<std::string>;

// The folder the user chose, held open for the whole extraction: every
// member's folder is reached from it by descriptor.
struct Destination {
  std::string path;  // for messages only
  FileDescriptor folder;
  int error = 0;  // why folder could not be opened
};

// Where a hard link or file copy takes its bytes from: a file extracted
// earlier in this run (its relative path), or nullopt (for any other member
// too).
std::optional<std::string> CopySource(const RarMember& member, const Written& written) {
  if (member.copyOf.empty()) return std::nullopt;
  const std::optional<std::string> relative = SafeMemberPath(member.copyOf);
  if (!relative || written.count(*relative) == 0) return std::nullopt;
  return relative;
}

// Opens the file at relative below the destination, never through a link:
// 0, or the errno value.
int OpenExtracted(const Destination& dest, const std::string& relative, InputFile& in) {
  const std::vector<std::string> parts = MemberParts(relative);
  FolderChainFailure failure;
  const FileDescriptor folder = OpenFolderBelow(
      dest.folder.get(), std::span(parts).first(parts.size() - 1), MakeMissing::kNo, failure);
  if (!folder.valid()) return failure.error;
  return in.OpenIn(folder.get(), parts.back()) ? 0 : in.Error();
}

// Fills output with the bytes of source; the library only passes over the
// member, which holds none of its own. A status as the library's.
int CopyInto(Form1& form, RarArchive& archive, const Destination& dest, const std::string& source,
             OutputFile& output) {
  const int status = archive.Skip();
  if (status != unrar::kSuccess) return status;
  const std::string shown = dest.path + source;
  InputFile in;
  if (const int error = OpenExtracted(dest, source, in); error != 0) {
    form.host.ReportSystemError(shown, SystemErrorText(error));
    return unrar::kReadError;
  }
  const auto buffer = std::make_unique<char[]>(kCopyBlock);
  for (;;) {
    const int64_t n = in.Read(buffer.get(), kCopyBlock);
    if (n < 0) {
      form.host.ReportSystemError(shown, in.ErrorText());
      return unrar::kReadError;
    }
    if (n == 0) return unrar::kSuccess;
    if (!output.Write(buffer.get(), static_cast<size_t>(n))) return unrar::kWriteError;
  }
}

// Extracts one member: its bytes decoded by the library or, for a hard link
// or file copy, those of copySource. Folders are made here and reached from
// the destination's descriptor, never by their path, so a link swapped in for
// one of them meanwhile cannot redirect the write; a file's bytes stream into
// a file without a name that is linked in once whole and on disk, so neither a
// failed member nor a killed run leaves a partial file, and an existing link
// at that name is replaced rather than written through.
bool ExtractMember(Form1& form, RarArchive& archive, const RarMember& member,
                   const Destination& dest, const std::string& relative,
                   const std::optional<std::string>& copySource) {
  std::string reason;
  const std::vector<std::string> parts = MemberParts(relative);
  const std::string target = dest.path + relative;
  FileDescriptor folder;
  if (!dest.folder.valid()) {
    reason = SystemErrorText(dest.error);
  } else {
    folder =
        OpenMemberFolder(dest.folder.get(), dest.path,
                         std::span(parts).first(parts.size() - (member.directory ? 0 : 1)), reason);
  }
  if (!folder.valid()) {
    form.host.ReportSystemError(target, reason);
    ShowRarProcessError(form, unrar::kCreateError);
    archive.Skip();
    return false;
  }
  if (member.directory) {
    if (archive.Skip() != unrar::kSuccess) return false;
    ApplyStoredAttributes(folder.get(), ".", member.mode, member.modifiedNs);
    return true;
  }
  OutputFile output;
  if (!output.CreateIn(folder.get(), parts.back())) {
    form.host.ReportSystemError(target, output.ErrorText());
    ShowRarProcessError(form, unrar::kCreateError);
    archive.Skip();
    return false;
  }
  const int status =
      copySource ? CopyInto(form, archive, dest, *copySource, output) : archive.Extract(output);
  if (IsLost(status)) return false;
  if (status != unrar::kSuccess) {
    // A write that failed here (a full disk) has the system's reason.
    if (status == unrar::kWriteError && output.Error() != 0) {
      form.host.ReportSystemError(target, output.ErrorText());
    }
    ShowRarProcessError(form, status);
    return false;
  }
  if (!output.Finish() || !output.Commit()) {
    form.host.ReportSystemError(target, output.ErrorText());
    ShowRarProcessError(form, unrar::kCreateError);
    return false;
  }
  ApplyStoredAttributes(folder.get(), parts.back(), member.mode, member.modifiedNs);
  SyncFolder(folder.get());
  return true;
}

struct Counts {
  uint64_t extracted = 0;
  uint64_t notExtracted = 0;
  // The member list ended at a damaged header: what follows it is unknown.
  bool headerBroken = false;
};

// Second pass: extracts every member and counts what was extracted and what
// was not, or nullopt when the archive cannot be opened again. A helper lost
// on the way ends the pass with its message; what was extracted stays, and
// every member not reached counts as not extracted.
std::optional<Counts> ExtractAll(Form1& form, const std::string& path, const std::string& destPath,
                                 const Totals& totals) {
  RarArchive archive(path, RarArchive::Mode::kExtract);
  if (archive.OpenResult() != unrar::kSuccess) {
    ShowOpenError(form, archive, archive.OpenResult(), path);
    return std::nullopt;
  }
  if (archive.Comment()) form.host.MsgBox(*archive.Comment(), vbInformation, "Comment");
  Destination dest{destPath, OpenChosenFolder(destPath)};
  dest.error = errno;

  Counts counts;
  Written written;
  uint64_t doneBytes = 0;
  uint64_t doneMembers = 0;
  RarMember member;
  bool afterEncrypted = false;
  MemberProgress progress(form, totals.bytes);
  archive.SetProgressHook([&progress](uint64_t bytes) { return progress.Going(bytes); });
  int status = archive.ReadHeader(member);
  while (status == unrar::kSuccess) {
    progress.Start(member.name, doneBytes);
    const std::optional<std::string> relative = SafeMemberPath(member.name);
    const std::optional<std::string> copySource = CopySource(member, written);
    const std::string refusal = RefusalOf(member, relative, copySource);
    afterEncrypted = member.encrypted;
    bool extracted = false;
    if (!refusal.empty()) {
      ShowErrorBox(form, refusal);
      archive.Skip();
    } else {
      extracted = ExtractMember(form, archive, member, dest, *relative, copySource);
    }
    ++(extracted ? counts.extracted : counts.notExtracted);
    if (extracted && !member.directory) written.insert(*relative);
    doneBytes += member.unpackedSize;
    ++doneMembers;
    double percent = PercentDone(doneBytes, totals.bytes, doneMembers, totals.members);
    form.DrawPercent(percent);
    // The files extracted whole before the stop are kept; the one being
    // written had no name yet.
    StopIfCancelled(form.host, static_cast<int64_t>(written.size()));
    // A lost helper answers every call with its loss, which ends the loop.
    status = archive.ReadHeader(member);
  }
  // Passing over an encrypted member of a solid archive means decoding it: the
  // library then loses its way, through no fault of the headers.
  counts.headerBroken = status == unrar::kBadData;
  if (counts.headerBroken && !afterEncrypted) ShowErrorBox(form, "File header broken");
  if (IsLost(status)) ShowOpenError(form, archive, status, path);
  if (totals.members > doneMembers) counts.notExtracted += totals.members - doneMembers;
  return counts;
}

}  // namespace

void ShowErrorBox(Form1& form, const std::string& text) {
  form.host.MsgBox(text, vbExclamation, "Error");
}

void ShowRarOpenError(Form1& form, int code, const std::string& archiveName) {
  switch (code) {
    case unrar::kNoMemory:
      return ShowErrorBox(form, "Not enough memory");
    case unrar::kOpenError:
      return ShowErrorBox(form, "Cannot open " + archiveName);
    case unrar::kBadArchive:
      return ShowErrorBox(form, archiveName + " is not RAR archive");
    case unrar::kBadData:
      return ShowErrorBox(form, archiveName + ": archive header broken");
    case unrar::kMissingPassword:
    case unrar::kBadPassword:
      return ShowErrorBox(form, archiveName + ": encrypted archive, no password given");
    case kRarLibraryLost:
      return ShowErrorBox(form, archiveName + " is damaged: the RAR library failed on it");
    case unrar::kSuccess:
      return;
    default:
      // The open failed all the same: say so rather than end in silence.
      return ShowErrorBox(form,
                          "Cannot read " + archiveName + " (error " + std::to_string(code) + ")");
  }
}

void ShowRarProcessError(Form1& form, int code) {
  switch (code) {
    case unrar::kUnknownFormat:
      return ShowErrorBox(form, "Unknown archive format");
    case unrar::kBadArchive:
      return ShowErrorBox(form, "Bad volume");
    case unrar::kCreateError:
      return ShowErrorBox(form, "File create error");
    case unrar::kOpenError:
      return ShowErrorBox(form, "Volume open error");
    case unrar::kCloseError:
      return ShowErrorBox(form, "File close error");
    case unrar::kReadError:
      return ShowErrorBox(form, "Read error");
    case unrar::kWriteError:
      return ShowErrorBox(form, "Write error");
    case unrar::kBadData:
      return ShowErrorBox(form, "CRC error");
    case unrar::kMissingPassword:
    case unrar::kBadPassword:
      return ShowErrorBox(form, "Encrypted file, no password given");
    default:
      return;
  }
}

bool PegarRar(Form1& form, const std::string& path) {
  // The library would wait for ever on a pipe.
  if (IsSpecialFile(path)) {
    form.host.ReportSystemError(path, SystemErrorText(kNotRegularFile));
    return false;
  }
  const std::optional<std::string> dest = ChooseDestination(form, path);
  if (!dest) return false;
  BusyGuard busy(form.host);

  const std::optional<Totals> totals = MeasureArchive(form, path);
  std::optional<Counts> counts;
  if (totals) {
    double percent = 0;
    form.DrawPercent(percent);
    counts = ExtractAll(form, path, *dest, *totals);
  }
  // A member left behind, or a member list cut short, is a failure of the
  // job: the message does not call it done.
  const bool whole = counts && counts->notExtracted == 0 && !counts->headerBroken;
  if (counts) {
    std::string text = form.LoadMessage(whole ? 49 : 14) + kLineBreak +
                       std::to_string(counts->extracted) + form.LoadMessage(50);
    if (counts->notExtracted > 0) {
      text += kLineBreak + std::to_string(counts->notExtracted) + form.LoadMessage(93);
    }
    form.host.MsgBox(text, whole ? vbInformation : vbExclamation, form.LoadMessage(15));
  }
  EnableMainPanel(form);
  return whole;
}

}  // namespace vorpa
