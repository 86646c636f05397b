#include "split/split_jobs.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "core/titles.h"
#include "core/utility.h"
#include "core/work_list.h"
#include "platform/desktop/paths.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "split/packing.h"
#include "split/sfx_builder.h"
#include "split/split_files.h"
#include "split/working_archive.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {
namespace {

// The folder job's closing boxes carry the title with two spaces.
constexpr const char* kFolderJobTitle = "  Vorpa Pro 3";

// When the chosen folder cannot be written the archive goes to the home
// folder as vorpa_ + month, day, hour, minute (7 March 09:05 → vorpa_3795).
std::string TemporaryArchiveName(const std::string& ending) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return JoinPath(HomeFolder(), "vorpa_" + std::to_string(local.tm_mon + 1) +
                                    std::to_string(local.tm_mday) + std::to_string(local.tm_hour) +
                                    std::to_string(local.tm_min) + ending);
}

// Next to the files when "Destino = Origen" is ticked and they all share one
// writable folder; asked for otherwise. Empty when the user gave up.
std::string ListFolder(Form1& form) {
  if (form.CheckDest.checked) {
    const std::string folder = FolderOf(form.Lista1.front());
    bool shared = true;
    for (const std::string& item : form.Lista1) shared = shared && FolderOf(item) == folder;
    if (shared && !folder.empty() && IsWritableFolder(folder)) return folder;
  }
  return form.qdir();
}

std::string WithZipExtension(std::string name) {
  if (name.size() >= 4 && name[name.size() - 4] == '.') {
    if (ToLower(name.substr(name.size() - 4)) != ".zip") name.replace(name.size() - 4, 4, ".zip");
    return name;
  }
  return name + ".zip";
}

bool Refuse(Form1& form, int first) {
  form.host.MsgBox(form.LoadMessage(first) + "\r\n\r\n" + form.LoadMessage(24), vbCritical,
                   kFixedTitle);
  form.cancelar_Click();
  return false;
}

// The archive's name for the job, or empty text when the job ends here.
std::string ArchiveName(Form1& form, bool pack) {
  const std::string ending = pack ? ".zip" : "_kel";
  std::string name;
  if (form.Lista1.size() == 1) {
    name = form.Lista1.front() + ending;
  } else {
    const int prompt = pack ? (form.CheckSfx.checked ? 25 : 26) : 28;
    const auto answer = form.host.InputBox(form.LoadMessage(prompt), kPlainTitle, "");
    if (!answer || answer->empty()) {
      if (!pack) throw EndAtOnce{};
      Refuse(form, 27);
      return {};
    }
    const std::string folder = ListFolder(form);
    if (Trim(folder).empty()) {
      form.cancelar_Click();
      return {};
    }
    name = JoinPath(folder, *answer) + (pack ? "" : ending);
  }
  if (pack) name = WithZipExtension(name);
  if (!IsWritableFolder(FolderOf(name).empty() ? "." : FolderOf(name))) {
    name = TemporaryArchiveName(ending);
  }
  return name;
}

// Packing adds to an archive already at the name. Something there that lists
// no member is no archive to add to: it is replaced only when the user agrees
// to the overwrite question, else the archive takes a free name. Throws
// vorpazip::ComponentError when what stands there cannot be read.
std::string ArchiveToAddTo(Form1& form, const std::string& archive) {
  const int attributes = FileAttributes(archive);
  if (attributes < 0) return archive;
  const bool file = (attributes & kFolderAttribute) == 0;
  if (file) {
    form.vbZip.SetFilename(archive);
    if (form.vbZip.GetEntryNum() > 0 || FileLength(archive) == 0) return archive;
    if (form.ConfirmOverwrite(archive) && DeleteIfExists(archive)) return archive;
  }
  std::string free = archive;
  for (int number = 2; FileAttributes(free) >= 0; ++number) free = NumberedName(archive, number);
  return free;
}

// A pack job's archive may be the user's own, to add to; see ArchiveToAddTo.
Packing PackIntoNamed(Form1& form, std::string& archive) {
  try {
    archive = ArchiveToAddTo(form, archive);
  } catch (const vorpazip::ComponentError& error) {
    Packing refused;
    refused.error = error.what();
    return refused;
  }
  return PackFiles(form, form.Lista1, archive, false);
}

// What the list's gathering left out, then what the packing did.
std::vector<FormState::LeftOut> AllLeftOut(const Form1& form, const Packing& packing) {
  std::vector<FormState::LeftOut> all = form.Lista1LeftOut;
  all.insert(all.end(), packing.leftOut.begin(), packing.leftOut.end());
  return all;
}

void ReportFailure(Form1& form, const Packing& packing) {
  form.host.MsgBox(form.LoadMessage(14) + "\r\n" + packing.error, vbInformation,
                   form.LoadMessage(15));
}

// The bytes of the listed files that went into the archive.
int64_t PackedBytes(const Form1& form, const Packing& packing) {
  std::vector<std::string> leftOut;
  for (const FormState::LeftOut& file : packing.leftOut) leftOut.push_back(file.path);
  return ListedBytes(form.Lista1) - ListedBytes(leftOut);
}

void ReportPacked(Form1& form, const std::string& archive, const Packing& packing) {
  const std::string count = Trim(ThousandsText(packing.added));
  form.host.MsgBox(form.LoadMessage(29) + archive + " !\r\n\r\n" + form.LoadMessage(32) +
                       SizeText(FileLength(archive)) + "\r\n" + form.LoadMessage(30) + count +
                       form.LoadMessage(31) + SizeText(PackedBytes(form, packing)),
                   vbInformation, kFixedTitle);
}

bool SplitArchive(Form1& form, const std::string& archive) {
  DeleteStaleSelfExtractor(form, archive + ".exe");
  Packing packing;
  const bool ok = PackAndCut(form, form.Lista1, archive, FolderOf(archive), packing, false);
  const std::string shown = archive.substr(0, archive.size() - 4);
  if (ok) {
    form.host.MsgBox(form.LoadMessage(33) + shown + form.LoadMessage(34), vbInformation,
                     form.LoadMessage(13));
    form.ShowPercent(0);
  } else {
    ReportFailure(form, packing);
  }
  return TellLeftOut(form, AllLeftOut(form, packing)) && ok;
}

// The self-extracting form: the list packed into a working archive, which
// becomes NAME.exe and goes; no NAME.zip of the user's is touched.
bool PackSelfExtractor(Form1& form, const std::string& archive) {
  WorkingArchive working;
  if (!working.Create(archive)) {
    form.host.ReportSystemError(archive, working.ErrorText());
    return false;
  }
  const Packing packing = PackFiles(form, form.Lista1, working.path(), true);
  bool ok = false;
  if (packing.made()) {
    ok = BuildSelfExtractor(form, working.path(), archive, packing.added,
                            PackedBytes(form, packing));
  } else {
    TellWriteError(form, packing, SelfExtractorName(archive));
    ReportFailure(form, packing);
  }
  return TellLeftOut(form, AllLeftOut(form, packing)) && ok;
}

bool PackNamed(Form1& form, std::string archive) {
  const Packing packing = PackIntoNamed(form, archive);
  if (packing.made()) {
    ReportPacked(form, archive, packing);
  } else {
    TellWriteError(form, packing, archive);
    ReportFailure(form, packing);
  }
  return TellLeftOut(form, AllLeftOut(form, packing)) && packing.made();
}

// The folder to cut, asked until one is chosen (empty: the user gave up).
std::string AskFolderToCut(Form1& form) {
  for (;;) {
    const auto folder = form.host.BrowseForFolder(form.LoadMessage(1));
    if (folder && !folder->empty()) return *folder;
    if (form.host.MsgBox(form.LoadMessage(2) + "\r\n\r\n" + form.LoadMessage(3),
                         vbYesNoQuestionNoDefault, form.LoadMessage(4)) != BoxAnswer::No) {
      return {};
    }
  }
}

// Lista1 filled with the files of a chosen folder's tree; empty when the user
// gave up.
std::string GatherFolder(Form1& form) {
  constexpr int kYesNoNoDefault = 4 + 256;
  for (;;) {
    const std::string folder = AskFolderToCut(form);
    if (folder.empty()) return {};
    {
      BusyGuard busy(form.host);
      form.Lista1.clear();
      form.Lista1LeftOut.clear();
      AddFolderTree(form, folder, false);
    }
    if (!form.Lista1.empty()) return folder;
    if (form.host.MsgBox(form.LoadMessage(5) + "\r\n\r\n" + form.LoadMessage(3), kYesNoNoDefault,
                         form.LoadMessage(4)) != BoxAnswer::No) {
      return {};
    }
  }
}

bool PackAndCutFolder(Form1& form, const std::string& folder) {
  const int64_t total = ListedBytes(form.Lista1);
  if (form.PieceSize >= total) {
    form.host.MsgBox(form.LoadMessage(6), vbCritical, form.LoadMessage(7));
    return false;
  }
  form.OutputFolder = form.qdir();
  if (Trim(form.TargetFolder).empty()) return false;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  base = FileNameOf(base);
  DeleteStaleSelfExtractor(form, JoinPath(form.OutputFolder, base + ".exe"));
  Packing packing;
  const bool ok = PackAndCut(form, form.Lista1, JoinPath(form.OutputFolder, base + "_kel"),
                             form.OutputFolder, packing, false);
  if (ok) {
    form.host.MsgBox(form.LoadMessage(11) + folder + form.LoadMessage(12), vbInformation,
                     kFolderJobTitle);
    form.ShowPercent(0);
  } else {
    form.host.MsgBox(form.LoadMessage(14), vbInformation, kFolderJobTitle);
  }
  return TellLeftOut(form, AllLeftOut(form, packing)) && ok;
}

}  // namespace

bool cortafolder_Click(Form1& form) {
  form.CheckDest.checked = false;
  form.FrmOpcEnabled = false;
  form.CheckPack.checked = true;
  form.CheckPack.enabled = false;
  form.host.StateChanged();
  const std::string folder = GatherFolder(form);
  const bool ok = !folder.empty() && PackAndCutFolder(form, folder);
  // The folder's files were the job's alone: left in the list they would
  // join the next list job unseen.
  form.Lista1.clear();
  form.Lista1LeftOut.clear();
  RefreshTotals(form);
  form.FrmOpcEnabled = true;
  form.FrmOpcTop = FormState::kParkedOptionsTop;
  form.host.StateChanged();
  return ok;
}

void cortavarios_Click(Form1& form) {
  form.FrmOpcEnabled = false;
  form.WindowHeight = FormState::kExpandedHeight;
  form.CheckPack.checked = true;
  form.CheckPack.enabled = false;
  form.JobMode = "cortar";
  form.host.StateChanged();
}

void pack_Click(Form1& form) {
  form.FraMainEnabled = false;
  form.CheckPack.checked = true;
  form.CheckPack.enabled = false;
  form.JobMode = "pack";
  if (HasSfxStub(form)) {
    form.CheckPack.visible = false;
    form.CheckSfx.visible = true;
  }
  form.WindowHeight = FormState::kExpandedHeight;
  form.host.StateChanged();
}

bool cortar_dos_Click(Form1& form) {
  form.FraMasEnabled = false;
  form.Lista1Enabled = false;
  form.host.StateChanged();
  if (form.Lista1.empty()) {
    const std::vector<FormState::LeftOut> leftOut = form.Lista1LeftOut;
    Refuse(form, 23);
    TellLeftOut(form, leftOut);
    return false;
  }
  const bool pack = form.JobMode == "pack";
  const std::string archive = ArchiveName(form, pack);
  if (archive.empty()) return false;

  bool ok = false;
  if (!pack) {
    ok = SplitArchive(form, archive);
  } else if (form.CheckSfx.checked) {
    ok = PackSelfExtractor(form, archive);
  } else {
    ok = PackNamed(form, archive);
  }
  form.cancelar_Click();
  return ok;
}

}  // namespace vorpa
