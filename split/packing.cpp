#include "split/packing.h"

#include "core/utility.h"
#include "platform/files/posix_file.h"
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

bool TellLeftOut(Form1& form, const std::vector<FormState::LeftOut>& leftOut) {
  if (leftOut.empty()) return true;
  const FormState::LeftOut& first = leftOut.front();
  const std::string reason =
      first.error != 0 ? SystemErrorText(first.error) : Trim(form.LoadMessage(14));
  form.host.MsgBox(
      std::to_string(leftOut.size()) + form.LoadMessage(94) + "\r\n" + first.path + ": " + reason,
      vbExclamation, form.LoadMessage(43));
  return false;
}

}  // namespace vorpa
