#pragma once
// The walk of a folder tree that gathers files for a job.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_descriptor.h"

namespace vorpa {

// A breadth-first walk taken in short steps, one folder or a part of a large
// one at a time, so that a caller can keep a window painted between them
// however many files a single folder holds. Each folder's own files come in name
// order, then its subfolders' in turn, level by level. Names starting with "."
// are left out, and so are pipes, sockets and devices. A symbolic link to a
// folder below a root is never entered, and each folder is visited once (over
// all roots), so links and bind mounts can neither loop the walk nor carry it
// outside the tree; a link to a file is listed under its own name and packs as
// the file it names.
struct WalkedFile {
  std::string path;
  int64_t size;
};

class FolderWalk {
 public:
  // The most entries of a folder looked at in one step.
  static constexpr size_t kEntriesPerStep = 512;

  // A root may itself be a link: it is the folder the user chose.
  void AddRoot(const std::string& folder);
  // Lists the files of the next step into files (cleared first), with the
  // sizes the walk saw; false once the walk is over.
  bool Next(std::vector<WalkedFile>& files);

  // A folder whose files could not be listed, with the errno value.
  struct Unread {
    std::string path;
    int error;
  };
  // The folders met so far that could not be read, in the order met.
  const std::vector<Unread>& unread() const { return unread_; }

 private:
  struct Queued {
    std::string path;
    bool root;
  };
  // The folder being listed: its names are read at once, in name order, and
  // looked at a step's worth at a time.
  struct Reading {
    FileDescriptor folder;
    std::string path;
    std::vector<std::string> names;
    size_t next = 0;
  };
  bool StartNextFolder();

  std::vector<Queued> queue_;
  size_t next_ = 0;
  std::set<std::pair<dev_t, ino_t>> visited_;
  std::optional<Reading> reading_;
  std::vector<Unread> unread_;
};

}  // namespace vorpa
