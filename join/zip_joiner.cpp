#include "join/zip_joiner.h"

#include "join/join_common.h"

namespace vorpa {
bool PegarZip(Form1& form, const std::string& FileName, std::string* failure) {
  form.vbZip.SetFilename(FileName);
  const std::optional<std::string> dest = ChooseDestination(form, FileName);
  if (!dest) return false;
  const int32_t count = form.vbZip.Extract(vorpazip::zipDefault, false, true, *dest);
  double zero = 0;
  form.DrawPercent(zero);
  form.FraMainEnabled = true;
  if (form.vbZip.Damaged()) {
    // Whatever came out, members may be missing: the job has not succeeded.
    form.host.MsgBox(FileName + kLineBreak + form.LoadMessage(94) + std::to_string(count),
                     vbExclamation, form.LoadMessage(43));
    form.host.StateChanged();
    return false;
  }
  if (count == 0) {
    if (failure) {
      *failure = FileName + (form.vbZip.GetEntryNum() == 0
                                 ? ": an archive without members"
                                 : ": the zip engine could not extract any member");
    }
    form.host.StateChanged();
    return false;
  }
  form.host.MsgBox(form.LoadMessage(49) + std::to_string(count) + form.LoadMessage(50),
                   vbInformation, form.LoadMessage(15));
  form.host.StateChanged();
  return true;
}

}  // namespace vorpa
