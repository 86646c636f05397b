#pragma once
// What one extraction has made below the chosen folder, so that no member
// takes the place of another: two members of one path never become one file.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "platform/files/file_state.h"

namespace vorpa {

// Paths are relative to the chosen folder, as SafeMemberPath gives them, and
// compared byte for byte: names that differ only in case are two files where
// the file system keeps them apart. Where it does not, the second name finds
// the first one's file, which Wrote() recognises by its identity.
class ExtractedPaths {
 public:
  // A file written at relative; state: what stands there now.
  void AddFile(const std::string& relative, const FileState& state);
  // The folders on the way to relative and, for a folder member, relative
  // itself: made or entered for a member.
  void AddFolders(const std::string& relative, bool directory);

  bool HasFile(const std::string& relative) const { return files_.count(relative) != 0; }
  size_t FileCount() const { return files_.size(); }
  // true when state is that of a file this extraction wrote.
  bool Wrote(const FileState& state) const;
  // true when a member at relative (a folder member when directory) would
  // land on a file written here, inside one, or, as a file, on a folder
  // another member needed. A folder member on a folder is no collision.
  bool Collides(const std::string& relative, bool directory) const;

 private:
  std::set<std::string> files_;
  std::set<std::string> folders_;
  std::set<std::pair<uint64_t, uint64_t>> identities_;
};

}  // namespace vorpa
