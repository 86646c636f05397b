#include "join/join_common.h"

#include "core/utility.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"

namespace vorpa {

std::optional<std::string> ChooseDestination(Form1& form, const std::string& archive) {
  std::string dest;
  if (form.CheckDest.checked) {
    dest = FolderOf(archive);
    if (dest.empty()) dest = "./";
    if (!IsWritableFolder(dest)) {
      form.host.MsgBox(form.LoadMessage(22), vbOKOnly, kFixedTitle);
      return std::nullopt;
    }
  } else {
    dest = form.qdir();
    if (Trim(dest).empty()) return std::nullopt;
  }
  if (dest.back() != '/') dest += '/';
  return dest;
}

}  // namespace vorpa
