#include "split/corta_one.h"

#include "core/titles.h"
#include "core/utility.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "split/packing.h"
#include "split/sfx_builder.h"
#include "split/split_files.h"

namespace vorpa {
namespace {

constexpr int kMiB = 1048576;
constexpr double kLargestAnswer = 2047;  // 2048 MiB no longer fits a signed 32-bit size

// The folder the pieces go to; empty when there is none (the user was told or
// gave up).
std::string PieceFolder(const JobContext& jobs, const SplitOneRequest& request,
                        const std::string& file) {
  if (!request.nextToSource) return qdir(jobs);
  const std::string folder = FolderOf(file).empty() ? "./" : FolderOf(file);
  if (IsWritableFolder(folder)) return folder;
  jobs.host.MsgBox(jobs.LoadMessage(8) + "\r\n\r\n" + jobs.LoadMessage(9), vbCritical, kFixedTitle);
  return {};
}

// Cuts file, packed first when asked, into folder.
bool Cut(const JobContext& jobs, const SplitOneRequest& request, const std::string& file,
         const std::string& folder) {
  BusyGuard busy(jobs.host);
  const std::string base = FileNameOf(file);
  DeleteStaleSelfExtractor(jobs, JoinPath(folder, base + ".exe"));
  if (!request.pack) return SplitFiles(jobs, file, request.pieceSize, folder, false);
  Packing packing;
  const bool ok = PackAndCut(jobs, {file}, request.pieceSize, JoinPath(folder, base + "_kel"),
                             folder, packing, true);
  return TellLeftOut(jobs, packing.leftOut) && ok;
}

}  // namespace

std::optional<int32_t> AskPieceSize(const JobContext& jobs, const std::string& title) {
  const auto answer = jobs.host.InputBox(jobs.LoadMessage(17), title, "2");
  double megabytes = 0;
  if (!answer || !ParseNumberAnswer(*answer, megabytes) || megabytes <= 0 ||
      megabytes > kLargestAnswer) {
    return std::nullopt;
  }
  return static_cast<int32_t>(megabytes) * kMiB;
}

SplitOneOutcome CortaONE(const JobContext& jobs, const SplitOneRequest& request) {
  SplitOneOutcome outcome;
  outcome.file =
      request.path.empty()
          ? TrimAtNull(
                jobs.host.OpenFileDialog("*.*|*.*", jobs.LoadMessage(16)).value_or(std::string()))
          : request.path;
  const std::string& file = outcome.file;
  if (file.empty()) return outcome;

  if (IsSpecialFile(file)) {
    jobs.host.ReportSystemError(file, SystemErrorText(kNotRegularFile));
    return outcome;
  }
  const int64_t length = FileLength(file);
  if (length < 0) {
    jobs.host.MsgBox(jobs.LoadMessage(10), vbCritical, kPlainTitle);
    return outcome;
  }
  if (request.pieceSize >= length) {
    jobs.host.MsgBox(jobs.LoadMessage(18), vbCritical, jobs.LoadMessage(19));
    return outcome;
  }
  const std::string folder = PieceFolder(jobs, request, file);
  if (Trim(folder).empty()) return outcome;
  outcome.folder = folder;

  outcome.done = Cut(jobs, request, file, folder);
  if (outcome.done) {
    jobs.host.MsgBox(jobs.LoadMessage(33) + file + jobs.LoadMessage(34), vbInformation,
                     jobs.LoadMessage(4));
    jobs.ShowPercent(0);
  } else {
    jobs.host.MsgBox(jobs.LoadMessage(14), vbInformation, jobs.LoadMessage(15));
  }
  return outcome;
}

bool Cortauno_Click(Form1& form) {
  form.FrmOpcEnabled = false;
  form.host.StateChanged();
  const bool done =
      CortaONE(form.Jobs(), {{}, form.PieceSize, form.CheckPack.checked, form.CheckDest.checked})
          .done;
  // Back out of view, ready for the next job.
  form.FrmOpcEnabled = true;
  form.OptionsShown = false;
  form.host.StateChanged();
  return done;
}

}  // namespace vorpa
