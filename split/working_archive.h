#pragma once
// The archive a packed set is cut from, or a self-extractor made from: a file
// of our own that no user's file can be. It has no name where the file system
// allows (else a short hidden name of ours), so making it never replaces or
// removes what stands at NAME_kel or NAME.zip, and a killed run leaves
// nothing behind.

#include <string>

#include "platform/files/posix_file.h"

namespace vorpa {

class WorkingArchive {
 public:
  // name: the archive's name as the job calls it (folder/NAME_kel): its
  // folder holds the file, its name names the pieces. false when nothing can
  // be made there; ErrorText() says why.
  bool Create(const std::string& name);

  const std::string& name() const { return name_; }
  // Where the zip component writes it and the split reads it.
  std::string path() const { return file_.ReachPath(); }

  // Gives the whole archive a name of the user's, as, in its folder, after its
  // bytes reached the disk; with Replace::kNo it fails (EEXIST) rather than
  // replace a file there. Afterwards nothing is left to remove.
  bool Keep(const std::string& as, Replace replace);

  int Error() const { return file_.Error(); }
  std::string ErrorText() const { return file_.ErrorText(); }

 private:
  std::string name_;
  OutputFile file_;
  bool closed_ = false;
};

}  // namespace vorpa
