#pragma once
// The archive a self-extractor is made from: a file of our own that no user's
// file can be. It has no name where the file system allows (else a short
// hidden name of ours), so making it never replaces or removes what stands at
// NAME.zip or NAME.exe, and a killed run leaves nothing behind.

#include <string>

#include "platform/files/posix_file.h"

namespace vorpa {

class WorkingArchive {
 public:
  // name: the archive's name as the job calls it: its folder holds the file.
  // false when nothing can be made there; ErrorText() says why.
  bool Create(const std::string& name) { return file_.Create(name); }

  // Where the zip component writes it and the self-extractor reads it.
  std::string path() const { return file_.ReachPath(); }

  std::string ErrorText() const { return file_.ErrorText(); }

 private:
  OutputFile file_;
};

}  // namespace vorpa
