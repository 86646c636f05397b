#include "join/join_common.h"

#include "core/utility.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"

namespace vorpa {

std::optional<std::string> ChooseDestination(const JobContext& jobs, const JoinRequest& request) {
  std::string dest;
  if (request.nextToSource) {
    dest = FolderOf(request.path);
    if (dest.empty()) dest = "./";
    if (!IsWritableFolder(dest)) {
      jobs.host.MsgBox(jobs.LoadMessage(22), vbOKOnly, kFixedTitle);
      return std::nullopt;
    }
  } else {
    dest = qdir(jobs);
    if (Trim(dest).empty()) return std::nullopt;
  }
  if (dest.back() != '/') dest += '/';
  return dest;
}

}  // namespace vorpa
