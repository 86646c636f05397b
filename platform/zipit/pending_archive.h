#pragma once
// An archive opened for change whose edits stay in memory until Commit. The
// archive under its own name is replaced whole or not at all (its source writes
// through OutputFile).

#include <zip.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/zipit/archive_writer_source.h"
#include "platform/zipit/member_spool.h"

namespace vorpa::zipit {

class PendingArchive {
 public:
  // nullptr when the archive exists but cannot be opened as a zip archive, or
  // when a new one cannot be started in its folder. durable: see
  // DurableArchiveSource.
  static std::unique_ptr<PendingArchive> Open(const std::string& path, bool durable);
  // A new archive whose bytes go to writer; path only names its folder, which
  // holds the spool.
  static std::unique_ptr<PendingArchive> OpenWriter(const std::string& path,
                                                    const ArchiveWriter& writer);
  ~PendingArchive();  // discards what was not committed
  PendingArchive(const PendingArchive&) = delete;
  PendingArchive& operator=(const PendingArchive&) = delete;

  zip_t* archive() const { return zip_; }
  const std::string& path() const { return path_; }
  // Where added members wait, compressed, for Commit. nullptr when no spool
  // can be made.
  MemberSpool* spool();

  // The index of the member stored under exactly these bytes, or -1. Names
  // are looked up in a table kept along, not by a walk of every member per
  // added file.
  zip_int64_t Find(const std::string& name);
  void Added(const std::string& name, zip_uint64_t index) { names_[name] = index; }
  // Read again at the next Find: another member may bear the same name.
  void Deleted() {
    names_.clear();
    namesRead_ = false;
  }

  // Writes every change. With no member left the result is a valid empty
  // archive (libzip alone would remove the file). On failure the system's
  // reason (errno; 0 when none was given) goes to *systemError.
  bool Commit(int* systemError);

 private:
  PendingArchive(std::string path, zip_t* zip) : path_(std::move(path)), zip_(zip) {}
  static std::unique_ptr<PendingArchive> OpenFrom(const std::string& path, zip_source_t* source,
                                                  zip_error_t* error);
  bool CommitEmpty();
  bool CommitMembers(int* systemError);
  void Discard();

  std::string path_;
  zip_t* zip_;
  ArchiveWriter writer_;  // none: the archive is the file at path_
  std::unique_ptr<MemberSpool> spool_;
  std::unordered_map<std::string, zip_uint64_t> names_;
  bool namesRead_ = false;
};

}  // namespace vorpa::zipit
