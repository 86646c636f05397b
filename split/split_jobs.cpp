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
std::string ListFolder(const JobContext& jobs, const ListJobRequest& request) {
  if (request.nextToSource) {
    const std::string folder = FolderOf(request.files.front());
    bool shared = true;
    for (const std::string& item : request.files) shared = shared && FolderOf(item) == folder;
    if (shared && !folder.empty() && IsWritableFolder(folder)) return folder;
  }
  return qdir(jobs);
}

std::string WithZipExtension(std::string name) {
  if (name.size() >= 4 && name[name.size() - 4] == '.') {
    if (ToLower(name.substr(name.size() - 4)) != ".zip") name.replace(name.size() - 4, 4, ".zip");
    return name;
  }
  return name + ".zip";
}

void Refuse(const JobContext& jobs, int first) {
  jobs.host.MsgBox(jobs.LoadMessage(first) + "\r\n\r\n" + jobs.LoadMessage(24), vbCritical,
                   kFixedTitle);
}

// The archive's name for the job, or empty text when the job ends here.
std::string ArchiveName(const JobContext& jobs, const ListJobRequest& request) {
  const bool pack = request.packOnly;
  const std::string ending = pack ? ".zip" : "_kel";
  std::string name;
  if (request.files.size() == 1) {
    name = request.files.front() + ending;
  } else {
    const int prompt = pack ? (request.selfExtractor ? 25 : 26) : 28;
    const auto answer = jobs.host.InputBox(jobs.LoadMessage(prompt), kPlainTitle, "");
    if (!answer || answer->empty()) {
      if (!pack) throw EndAtOnce{};
      Refuse(jobs, 27);
      return {};
    }
    const std::string folder = ListFolder(jobs, request);
    if (Trim(folder).empty()) return {};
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
std::string ArchiveToAddTo(const JobContext& jobs, const std::string& archive) {
  const int attributes = FileAttributes(archive);
  if (attributes < 0) return archive;
  const bool file = (attributes & kFolderAttribute) == 0;
  if (file) {
    jobs.vbZip.SetFilename(archive);
    if (jobs.vbZip.GetEntryNum() > 0 || FileLength(archive) == 0) return archive;
    if (jobs.ConfirmOverwrite(archive) && DeleteIfExists(archive)) return archive;
  }
  std::string free = archive;
  for (int number = 2; FileAttributes(free) >= 0; ++number) free = NumberedName(archive, number);
  return free;
}

// A pack job's archive may be the user's own, to add to; see ArchiveToAddTo.
Packing PackIntoNamed(const JobContext& jobs, const std::vector<std::string>& files,
                      std::string& archive) {
  try {
    archive = ArchiveToAddTo(jobs, archive);
  } catch (const vorpazip::ComponentError& error) {
    Packing refused;
    refused.error = error.what();
    return refused;
  }
  return PackFiles(jobs, files, archive, false);
}

// What the list's gathering left out, then what the packing did.
std::vector<LeftOut> AllLeftOut(const std::vector<LeftOut>& gathered, const Packing& packing) {
  std::vector<LeftOut> all = gathered;
  all.insert(all.end(), packing.leftOut.begin(), packing.leftOut.end());
  return all;
}

void ReportFailure(const JobContext& jobs, const Packing& packing) {
  jobs.host.MsgBox(jobs.LoadMessage(14) + "\r\n" + packing.error, vbInformation,
                   jobs.LoadMessage(15));
}

// The bytes of the listed files that went into the archive.
int64_t PackedBytes(const std::vector<std::string>& files, const Packing& packing) {
  std::vector<std::string> leftOut;
  for (const LeftOut& file : packing.leftOut) leftOut.push_back(file.path);
  return ListedBytes(files) - ListedBytes(leftOut);
}

void ReportPacked(const JobContext& jobs, const std::vector<std::string>& files,
                  const std::string& archive, const Packing& packing) {
  const std::string count = Trim(ThousandsText(packing.added));
  jobs.host.MsgBox(jobs.LoadMessage(29) + archive + " !\r\n\r\n" + jobs.LoadMessage(32) +
                       SizeText(FileLength(archive)) + "\r\n" + jobs.LoadMessage(30) + count +
                       jobs.LoadMessage(31) + SizeText(PackedBytes(files, packing)),
                   vbInformation, kFixedTitle);
}

// The end of every list job that packed: what stayed out is told, and counts
// against the job.
void Conclude(const JobContext& jobs, const ListJobRequest& request, const Packing& packing,
              bool ok, ListJobOutcome& outcome) {
  outcome.packed = packing.added;
  outcome.leftOut = AllLeftOut(request.leftOut, packing);
  outcome.done = TellLeftOut(jobs, outcome.leftOut) && ok;
}

void SplitArchive(const JobContext& jobs, const ListJobRequest& request, ListJobOutcome& outcome) {
  const std::string& archive = outcome.archive;
  DeleteStaleSelfExtractor(jobs, archive + ".exe");
  Packing packing;
  const bool ok = PackAndCut(jobs, request.files, request.pieceSize, archive, FolderOf(archive),
                             packing, false);
  const std::string shown = archive.substr(0, archive.size() - 4);
  if (ok) {
    jobs.host.MsgBox(jobs.LoadMessage(33) + shown + jobs.LoadMessage(34), vbInformation,
                     jobs.LoadMessage(13));
    jobs.ShowPercent(0);
  } else {
    ReportFailure(jobs, packing);
  }
  Conclude(jobs, request, packing, ok, outcome);
}

// The self-extracting form: the list packed into a working archive, which
// becomes NAME.exe and goes; no NAME.zip of the user's is touched.
void PackSelfExtractor(const JobContext& jobs, const ListJobRequest& request,
                       ListJobOutcome& outcome) {
  const std::string& archive = outcome.archive;
  WorkingArchive working;
  if (!working.Create(archive)) {
    jobs.host.ReportSystemError(archive, working.ErrorText());
    return;
  }
  const Packing packing = PackFiles(jobs, request.files, working.path(), true);
  bool ok = false;
  if (packing.made()) {
    ok = BuildSelfExtractor(jobs, working.path(), archive, packing.added,
                            PackedBytes(request.files, packing));
  } else {
    TellWriteError(jobs, packing, SelfExtractorName(archive));
    ReportFailure(jobs, packing);
  }
  Conclude(jobs, request, packing, ok, outcome);
}

void PackNamed(const JobContext& jobs, const ListJobRequest& request, ListJobOutcome& outcome) {
  const Packing packing = PackIntoNamed(jobs, request.files, outcome.archive);
  if (packing.made()) {
    ReportPacked(jobs, request.files, outcome.archive, packing);
  } else {
    TellWriteError(jobs, packing, outcome.archive);
    ReportFailure(jobs, packing);
  }
  Conclude(jobs, request, packing, packing.made(), outcome);
}

// The folder to cut, asked until one is chosen (empty: the user gave up).
std::string AskFolderToCut(const JobContext& jobs) {
  for (;;) {
    const auto folder = jobs.host.BrowseForFolder(jobs.LoadMessage(1));
    if (folder && !folder->empty()) return *folder;
    if (jobs.host.MsgBox(jobs.LoadMessage(2) + "\r\n\r\n" + jobs.LoadMessage(3),
                         vbYesNoQuestionNoDefault, jobs.LoadMessage(4)) != BoxAnswer::No) {
      return {};
    }
  }
}

// Lista1 filled with the files of a chosen folder's tree; empty when the user
// gave up.
std::string GatherFolder(Form1& form) {
  constexpr int kYesNoNoDefault = 4 + 256;
  const JobContext jobs = form.Jobs();
  for (;;) {
    const std::string folder = AskFolderToCut(jobs);
    if (folder.empty()) return {};
    {
      BusyGuard busy(form.host);
      form.Lista1.clear();
      form.Lista1LeftOut.clear();
      AddFolderTree(form, folder, false);
    }
    if (!form.Lista1.empty()) return folder;
    if (form.host.MsgBox(jobs.LoadMessage(5) + "\r\n\r\n" + jobs.LoadMessage(3), kYesNoNoDefault,
                         jobs.LoadMessage(4)) != BoxAnswer::No) {
      return {};
    }
  }
}

}  // namespace

ListJobOutcome RunListJob(const JobContext& jobs, const ListJobRequest& request) {
  ListJobOutcome outcome;
  if (request.files.empty()) {
    Refuse(jobs, 23);
    outcome.leftOut = request.leftOut;
    TellLeftOut(jobs, outcome.leftOut);
    return outcome;
  }
  outcome.archive = ArchiveName(jobs, request);
  if (outcome.archive.empty()) return outcome;
  if (!request.packOnly) {
    SplitArchive(jobs, request, outcome);
  } else if (request.selfExtractor) {
    PackSelfExtractor(jobs, request, outcome);
  } else {
    PackNamed(jobs, request, outcome);
  }
  return outcome;
}

FolderJobOutcome RunFolderJob(const JobContext& jobs, const FolderJobRequest& request) {
  FolderJobOutcome outcome;
  const int64_t total = ListedBytes(request.files);
  if (request.pieceSize >= total) {
    jobs.host.MsgBox(jobs.LoadMessage(6), vbCritical, jobs.LoadMessage(7));
    return outcome;
  }
  const std::string destination = qdir(jobs);
  if (Trim(destination).empty()) return outcome;
  outcome.destination = destination;
  std::string base = request.folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  base = FileNameOf(base);
  DeleteStaleSelfExtractor(jobs, JoinPath(destination, base + ".exe"));
  Packing packing;
  const bool ok = PackAndCut(jobs, request.files, request.pieceSize,
                             JoinPath(destination, base + "_kel"), destination, packing, false);
  if (ok) {
    jobs.host.MsgBox(jobs.LoadMessage(11) + request.folder + jobs.LoadMessage(12), vbInformation,
                     kFolderJobTitle);
    jobs.ShowPercent(0);
  } else {
    jobs.host.MsgBox(jobs.LoadMessage(14), vbInformation, kFolderJobTitle);
  }
  outcome.leftOut = AllLeftOut(request.leftOut, packing);
  outcome.done = TellLeftOut(jobs, outcome.leftOut) && ok;
  return outcome;
}

bool cortafolder_Click(Form1& form) {
  form.CheckDest.checked = false;
  form.FrmOpcEnabled = false;
  form.CheckPack.checked = true;
  form.CheckPack.enabled = false;
  form.host.StateChanged();
  const std::string folder = GatherFolder(form);
  const bool ok =
      !folder.empty() &&
      RunFolderJob(form.Jobs(), {folder, form.Lista1, form.Lista1LeftOut, form.PieceSize}).done;
  // The folder's files were the job's alone: left in the list they would
  // join the next list job unseen.
  form.Lista1.clear();
  form.Lista1LeftOut.clear();
  RefreshTotals(form);
  form.FrmOpcEnabled = true;
  form.OptionsShown = false;
  form.host.StateChanged();
  return ok;
}

void cortavarios_Click(Form1& form) {
  form.FrmOpcEnabled = false;
  form.WorkListShown = true;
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
  if (HasSfxStub(form.Jobs())) {
    form.CheckPack.visible = false;
    form.CheckSfx.visible = true;
  }
  form.WorkListShown = true;
  form.host.StateChanged();
}

bool cortar_dos_Click(Form1& form) {
  form.FraMasEnabled = false;
  form.Lista1Enabled = false;
  form.host.StateChanged();
  const ListJobOutcome outcome =
      RunListJob(form.Jobs(), {form.Lista1, form.Lista1LeftOut, form.JobMode == "pack",
                               form.CheckSfx.checked, form.PieceSize, form.CheckDest.checked});
  form.cancelar_Click();
  return outcome.done;
}

}  // namespace vorpa
