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

// Back out of view, ready for the next job.
void RestorePanel(Form1& form) {
  form.FrmOpcEnabled = true;
  form.FrmOpcTop = FormState::kParkedOptionsTop;
  form.host.StateChanged();
}

}  // namespace

std::optional<int32_t> AskPieceSize(Form1& form, const std::string& title) {
  const auto answer = form.host.InputBox(form.LoadMessage(17), title, "2");
  double megabytes = 0;
  if (!answer || !ParseNumberAnswer(*answer, megabytes) || megabytes <= 0 ||
      megabytes > kLargestAnswer) {
    return std::nullopt;
  }
  return static_cast<int32_t>(megabytes) * kMiB;
}

bool CortaONE(Form1& form, std::string& path) {
  form.FrmOpcEnabled = false;
  form.host.StateChanged();
  if (path.empty()) {
    form.CurrentFile = TrimAtNull(
        form.host.OpenFileDialog("*.*|*.*", form.LoadMessage(16)).value_or(std::string()));
  } else {
    form.CurrentFile = path;
    const auto pieceSize = AskPieceSize(form, kPlainTitle);
    if (!pieceSize) throw EndAtOnce{};
    form.PieceSize = *pieceSize;
    form.CheckPack.checked = true;
  }
  if (form.CurrentFile.empty()) {
    RestorePanel(form);
    return false;
  }

  if (IsSpecialFile(form.CurrentFile)) {
    form.host.ReportSystemError(form.CurrentFile, SystemErrorText(kNotRegularFile));
    RestorePanel(form);
    return false;
  }
  const int64_t length = FileLength(form.CurrentFile);
  if (length < 0) {
    form.host.MsgBox(form.LoadMessage(10), vbCritical, kPlainTitle);
    RestorePanel(form);
    return false;
  }
  if (form.PieceSize >= length) {
    form.host.MsgBox(form.LoadMessage(18), vbCritical, form.LoadMessage(19));
    RestorePanel(form);
    return false;
  }

  if (form.CheckDest.checked) {
    const std::string folder =
        FolderOf(form.CurrentFile).empty() ? "./" : FolderOf(form.CurrentFile);
    if (!IsWritableFolder(folder)) {
      form.host.MsgBox(form.LoadMessage(8) + "\r\n\r\n" + form.LoadMessage(9), vbCritical,
                       kFixedTitle);
      RestorePanel(form);
      return false;
    }
    form.TargetFolder = form.OutputFolder = folder;
  } else {
    form.OutputFolder = form.qdir();
  }
  if (Trim(form.TargetFolder).empty()) {
    RestorePanel(form);
    return false;
  }

  bool ok = false;
  {
    BusyGuard busy(form.host);
    const std::string base = FileNameOf(form.CurrentFile);
    DeleteStaleSelfExtractor(form, JoinPath(form.OutputFolder, base + ".exe"));
    if (form.CheckPack.checked) {
      Packing packing;
      ok = PackAndCut(form, {form.CurrentFile}, JoinPath(form.OutputFolder, base + "_kel"),
                      form.OutputFolder, packing, true);
      ok = TellLeftOut(form, packing.leftOut) && ok;
    } else {
      ok = SplitFiles(form, form.CurrentFile, form.PieceSize, form.OutputFolder, false);
    }
  }
  if (ok) {
    form.host.MsgBox(form.LoadMessage(33) + form.CurrentFile + form.LoadMessage(34), vbInformation,
                     form.LoadMessage(4));
    form.ShowPercent(0);
  } else {
    form.host.MsgBox(form.LoadMessage(14), vbInformation, form.LoadMessage(15));
  }
  RestorePanel(form);
  return ok;
}

}  // namespace vorpa
