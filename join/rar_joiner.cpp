#include "join/rar_joiner.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "core/utility.h"
#include "join/join_common.h"
#include "platform/files/file_queries.h"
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

struct Totals {
  uint64_t bytes = 0;
  uint64_t members = 0;
};

// First pass: the sizes, for the progress of the second. Returns nullopt
// when the archive cannot be opened (its message is shown).
std::optional<Totals> MeasureArchive(Form1& form, const std::string& path) {
  RarArchive archive(path, RarArchive::Mode::kList);
  if (archive.OpenResult() != unrar::kSuccess) {
    ShowRarOpenError(form, archive.OpenResult(), path);
    return std::nullopt;
  }
  Totals totals;
  RarMember member;
  int status = archive.ReadHeader(member);
  while (status == unrar::kSuccess) {
    // The test's own result is not needed here; the extraction reports it.
    status = archive.Test();
    if (status == kRarLibraryLost) break;
    totals.bytes += member.unpackedSize;
    ++totals.members;
    form.host.DoEvents();
    status = archive.ReadHeader(member);
  }
  if (status == kRarLibraryLost) {
    ShowRarOpenError(form, status, path);
    return std::nullopt;
  }
  return totals;
}

// Why a member is not extracted at all, or empty text when it may be.
std::string RefusalOf(const RarMember& member, const std::optional<std::string>& relative) {
  if (!relative) return "Unsafe name, not extracted: " + member.name;
  if (member.redirection) return "Link not extracted: " + member.name;
  if (member.special) return "Special file not extracted: " + member.name;
  return {};
}

enum class Outcome { kExtracted, kFailed, kLibraryLost };

// Moves the library past a member that is not extracted.
Outcome SkipMember(RarArchive& archive) {
  return archive.Skip() == kRarLibraryLost ? Outcome::kLibraryLost : Outcome::kFailed;
}

// Extracts one member. Folders are made here; a file's bytes, decoded by the
// library, stream into a file without a name that is linked in once whole and
// on disk, so neither a failed member nor a killed run leaves a partial file,
// and an existing link at that name is replaced rather than written through.
Outcome ExtractMember(Form1& form, RarArchive& archive, const RarMember& member,
                      const std::string& dest, const std::string& relative) {
  std::string reason;
  const std::string folders = member.directory ? relative : MemberFolder(relative);
  const std::string target = dest + relative;
  if (!MakeFoldersBelow(dest, folders, reason)) {
    form.host.ReportSystemError(target, reason);
    ShowRarProcessError(form, unrar::kCreateError);
    return SkipMember(archive);
  }
  if (member.directory) {
    if (archive.Skip() == kRarLibraryLost) return Outcome::kLibraryLost;
    ApplyStoredAttributes(target, member.mode, member.modifiedNs);
    return Outcome::kExtracted;
  }
  OutputFile output;
  if (!output.Create(target)) {
    form.host.ReportSystemError(target, output.ErrorText());
    ShowRarProcessError(form, unrar::kCreateError);
    return SkipMember(archive);
  }
  const int status = archive.Extract(output);
  if (status == kRarLibraryLost) return Outcome::kLibraryLost;
  if (status != unrar::kSuccess) {
    ShowRarProcessError(form, status);
    return Outcome::kFailed;
  }
  if (!output.Finish() || !output.Commit()) {
    form.host.ReportSystemError(target, output.ErrorText());
    ShowRarProcessError(form, unrar::kCreateError);
    return Outcome::kFailed;
  }
  ApplyStoredAttributes(target, member.mode, member.modifiedNs);
  SyncFolder(dest + MemberFolder(relative));
  return Outcome::kExtracted;
}

struct Counts {
  uint64_t extracted = 0;
  uint64_t notExtracted = 0;
};

// Second pass: extracts every member and counts what was extracted and what
// was not, or nullopt when the archive cannot be opened again. A library lost
// on the way ends the pass with its message; what was extracted stays.
std::optional<Counts> ExtractAll(Form1& form, const std::string& path, const std::string& dest,
                                 const Totals& totals) {
  RarArchive archive(path, RarArchive::Mode::kExtract);
  if (archive.OpenResult() != unrar::kSuccess) {
    ShowRarOpenError(form, archive.OpenResult(), path);
    return std::nullopt;
  }
  if (archive.Comment()) form.host.MsgBox(*archive.Comment(), vbInformation, "Comment");

  Counts counts;
  uint64_t doneBytes = 0;
  uint64_t doneMembers = 0;
  RarMember member;
  int status = archive.ReadHeader(member);
  while (status == unrar::kSuccess) {
    const std::optional<std::string> relative = SafeMemberPath(member.name);
    const std::string refusal = RefusalOf(member, relative);
    Outcome outcome = Outcome::kFailed;
    if (!refusal.empty()) {
      ShowErrorBox(form, refusal);
      outcome = SkipMember(archive);
    } else {
      outcome = ExtractMember(form, archive, member, dest, *relative);
    }
    ++(outcome == Outcome::kExtracted ? counts.extracted : counts.notExtracted);
    if (outcome == Outcome::kLibraryLost) {
      status = kRarLibraryLost;
      break;
    }
    doneBytes += member.unpackedSize;
    ++doneMembers;
    double percent = PercentDone(doneBytes, totals.bytes, doneMembers, totals.members);
    form.DrawPercent(percent);
    status = archive.ReadHeader(member);
  }
  if (status == unrar::kBadData) ShowErrorBox(form, "File header broken");
  if (status == kRarLibraryLost) ShowRarOpenError(form, status, path);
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
  if (counts) {
    std::string text = form.LoadMessage(49) + kLineBreak + std::to_string(counts->extracted) +
                       form.LoadMessage(50);
    if (counts->notExtracted > 0) {
      text += kLineBreak + std::to_string(counts->notExtracted) + form.LoadMessage(93);
    }
    form.host.MsgBox(text, vbInformation, form.LoadMessage(15));
  }
  EnableMainPanel(form);
  return counts.has_value();
}

}  // namespace vorpa
