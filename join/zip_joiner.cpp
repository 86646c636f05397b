#include "join/zip_joiner.h"

#include "core/titles.h"
#include "core/utility.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"

namespace vorpa {
bool PegarZip(Form1& form, const std::string& FileName, std::string* failure) {
  form.vbZip.SetFilename(FileName);
  std::string dest;
  if (form.CheckDest.checked) {
    dest = FolderOf(FileName);
    if (dest.empty()) dest = "./";
    if (!IsWritableFolder(dest)) {
      form.host.MsgBox(form.LoadMessage(22), vbOKOnly, kFixedTitle);
      return false;
    }
  } else {
    dest = form.qdir();
    if (Trim(dest).empty()) return false;
  }
  const int32_t count = form.vbZip.Extract(vorpazip::zipDefault, false, true, dest);
  double zero = 0;
  form.DrawPercent(zero);
  form.FraMainEnabled = true;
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
