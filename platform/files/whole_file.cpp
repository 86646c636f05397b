#include "platform/files/whole_file.h"

#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"

namespace vorpa {

int WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode, ModeBits bits) {
  OutputFile out;
  if (!out.Create(path, mode) || !out.Write(bytes.data(), bytes.size()) ||
      (bits == ModeBits::kExact && !out.SetMode(mode)) || !out.Finish() || !out.Commit()) {
    return out.Error();
  }
  SyncFolder(FolderOf(path));
  return 0;
}

}  // namespace vorpa
