#pragma once
// An archive opened for change whose edits stay in memory until Commit. The
// archive under its own name is replaced whole or not at all (its source writes
// through OutputFile).

#include <zip.h>

#include <memory>
#include <string>

#include "platform/zipit/member_spool.h"

namespace vorpa::zipit {

class PendingArchive {
 public:
  // nullptr when the archive exists but cannot be opened as a zip archive, or
  // when a new one cannot be started in its folder.
  static std::unique_ptr<PendingArchive> Open(const std::string& path);
  ~PendingArchive();  // discards what was not committed
  PendingArchive(const PendingArchive&) = delete;
  PendingArchive& operator=(const PendingArchive&) = delete;

  zip_t* archive() const { return zip_; }
  const std::string& path() const { return path_; }
  // Where added members wait, compressed, for Commit. nullptr when no spool
  // can be made.
  MemberSpool* spool();

  // Writes every change. With no member left the result is a valid empty
  // archive (libzip alone would remove the file).
  bool Commit();

 private:
  PendingArchive(std::string path, zip_t* zip) : path_(std::move(path)), zip_(zip) {}
  bool CommitEmpty();
  bool CommitMembers();
  void Discard();

  std::string path_;
  zip_t* zip_;
  std::unique_ptr<MemberSpool> spool_;
};

}  // namespace vorpa::zipit
