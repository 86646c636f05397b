#include "split/packing.h"

#include "core/titles.h"
#include "core/utility.h"
#include "platform/files/posix_file.h"
#include "split/split_files.h"
#include "split/working_archive.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {

Packing PackFiles(Form1& form, const std::vector<std::string>& files, const std::string& path,
                  bool working) {
  BusyGuard busy(form.host);
  Packing packing;
  form.vbZip.SetWorkingArchive(working);
  try {
    form.vbZip.SetFilename(path);
    packing.added =
        form.vbZip.Add(files, vorpazip::zipDefault, false, false, false, vorpazip::zipMax);
    packing.writeError = form.vbZip.ArchiveError();
    for (const vorpazip::AddFailure& failure : form.vbZip.AddFailures()) {
      packing.leftOut.push_back({failure.file, failure.error});
    }
  } catch (const vorpazip::ComponentError& error) {
    packing.error = error.what();
  }
  form.vbZip.SetWorkingArchive(false);
  // The working archive's path names a descriptor that closes with the job.
  if (working) form.vbZip.SetFilename({});
  return packing;
}

bool PackAndCut(Form1& form, const std::vector<std::string>& files, const std::string& name,
                const std::string& folder, Packing& packing, bool tellError) {
  WorkingArchive archive;
  if (!archive.Create(name)) {
    form.host.ReportSystemError(name, archive.ErrorText());
    return false;
  }
  packing = PackFiles(form, files, archive.path(), true);
  if (tellError && !packing.error.empty()) {
    form.host.MsgBox(packing.error, vbCritical, form.LoadMessage(43));
  }
  BusyGuard busy(form.host);
  if (packing.made()) return SplitFiles(form, archive, form.PieceSize, folder);
  if (packing.writeError != 0) {
    TellWriteError(form, packing, name);
  } else {
    form.host.MsgBox(form.LoadMessage(10), vbCritical, kPlainTitle);
  }
  return false;
}

void TellWriteError(Form1& form, const Packing& packing, const std::string& archive) {
  if (packing.writeError != 0) {
    form.host.ReportSystemError(archive, SystemErrorText(packing.writeError));
  }
}

bool TellLeftOut(Form1& form, const std::vector<FormState::LeftOut>& leftOut) {
  if (leftOut.empty()) return true;
  const FormState::LeftOut& first = leftOut.front();
  const std::string reason =
      first.error != 0 ? SystemErrorText(first.error) : Trim(form.LoadMessage(14));
  form.host.MsgBox(
      std::to_string(leftOut.size()) + form.LoadMessage(97) + "\r\n" + first.path + ": " + reason,
      vbExclamation, form.LoadMessage(43));
  return false;
}

}  // namespace vorpa
