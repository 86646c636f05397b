#include "join/extracted_paths.h"

namespace vorpa {

void ExtractedPaths::AddFile(const std::string& relative, const FileState& state) {
  files_.insert(relative);
  identities_.insert({state.device, state.inode});
}

void ExtractedPaths::AddFolders(const std::string& relative, bool directory) {
  for (size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1)) {
    folders_.insert(relative.substr(0, slash));
  }
  if (directory) folders_.insert(relative);
}

bool ExtractedPaths::Wrote(const FileState& state) const {
  return identities_.count({state.device, state.inode}) != 0;
}

bool ExtractedPaths::Collides(const std::string& relative, bool directory) const {
  for (size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1)) {
    if (HasFile(relative.substr(0, slash))) return true;
  }
  return HasFile(relative) || (!directory && folders_.count(relative) != 0);
}

}  // namespace vorpa
