#include "split/working_archive.h"

namespace vorpa {

bool WorkingArchive::Create(const std::string& name) {
  name_ = name;
  closed_ = false;
  return file_.Create(name);
}

bool WorkingArchive::Keep(const std::string& as, Replace replace) {
  if (!closed_) {
    closed_ = true;
    if (!file_.Close() || !file_.SyncToDisk()) return false;
  }
  return file_.CommitAs(as, replace);
}

}  // namespace vorpa
