#pragma once
// Many outputs of one job made durable together: one wait for the disk for the
// whole batch instead of one fsync per file and one per folder update.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/files/posix_file.h"

namespace vorpa {

// Files written whole and closed without waiting for the disk
// (OutputFile::Close), held until they are committed. A commit first makes all
// of them durable with one barrier (syncfs of each file system they are on;
// where that reports an error, an fsync of each file there, which tells the
// files that failed), only then gives them their final names in the order they
// were added, and makes each folder's new names durable with one fsync. Until
// then no final name is taken: a process killed before the commit leaves no
// file under a final name (an unnamed file goes with its process, a hidden
// name with the next run that writes into its folder, as for any OutputFile).
class OutputBatch {
 public:
  struct Failure {
    size_t tag;  // as given to Add
    int error;   // the system's reason
  };

  OutputBatch();
  // Discards the files not committed.
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  // The folder kept under key since the last commit, or nullptr: a job that
  // writes many files into one folder opens it once, and the descriptor still
  // reaches the very folder that was opened, whatever is renamed meanwhile.
  std::shared_ptr<const FileDescriptor> Folder(const std::string& key) const;
  void KeepFolder(const std::string& key, std::shared_ptr<const FileDescriptor> folder);

  // Before a file is looked for or made under name in folder: a held file
  // waiting for that very name is committed first, so that the new one finds
  // it there, as it would have without the batch.
  void Before(const FileDescriptor& folder, const std::string& name);
  // file was made by CreateIn(folder, name), written and closed; the batch
  // keeps the folder open until the commit. bytes: its length. tag: the
  // caller's mark for the file, given back with its failure. The batch
  // commits at once when it holds as many descriptors as the process may
  // open, or so many bytes that waiting for more gains nothing.
  void Add(std::unique_ptr<OutputFile> file, std::shared_ptr<const FileDescriptor> folder,
           Replace replace, uint64_t bytes, size_t tag);
  // Commits every held file; the files that did not take their final name
  // since the last call (early commits included), in the order they were added.
  std::vector<Failure> Commit();

 private:
  struct Held {
    std::unique_ptr<OutputFile> file;
    std::shared_ptr<const FileDescriptor> folder;
    Replace replace;
    size_t tag;
    int error = 0;
  };
  // The folder by its identity on the disk: it may be open more than once.
  using WaitingName = std::tuple<dev_t, ino_t, std::string>;

  static WaitingName NameIn(const FileDescriptor& folder, const std::string& name);
  void Barrier();
  void CommitHeld();

  std::vector<Held> files_;
  std::set<WaitingName> waiting_;
  std::map<std::string, std::shared_ptr<const FileDescriptor>> kept_;
  std::set<const FileDescriptor*> folders_;  // every folder held open
  std::vector<Failure> failures_;
  uint64_t bytes_ = 0;
  size_t capacity_;
};

}  // namespace vorpa
