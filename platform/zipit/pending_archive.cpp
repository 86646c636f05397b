#include "platform/zipit/pending_archive.h"

#include <malloc.h>

#include <array>

#include "platform/zipit/durable_file.h"

namespace vorpa::zipit {
namespace {

// An end-of-central-directory record with no members and no comment.
constexpr std::array<unsigned char, 22> kEmptyArchive{0x50, 0x4B, 0x05, 0x06};

// Each member's compressor takes a few hundred KiB; left alone, the allocator
// hands that memory back after every member and faults it in again, which was
// most of the time spent packing many small files.
class KeepHeapWhileWriting {
 public:
  static constexpr int kKeep = 64 << 20;
  static constexpr int kDefaultTrim = 128 << 10;
  KeepHeapWhileWriting() { ::mallopt(M_TRIM_THRESHOLD, kKeep); }
  ~KeepHeapWhileWriting() {
    ::mallopt(M_TRIM_THRESHOLD, kDefaultTrim);
    ::malloc_trim(0);
  }
  KeepHeapWhileWriting(const KeepHeapWhileWriting&) = delete;
  KeepHeapWhileWriting& operator=(const KeepHeapWhileWriting&) = delete;
};

}  // namespace

std::unique_ptr<PendingArchive> PendingArchive::Open(const std::string& path) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = DurableArchiveSource(path, &error);
  zip_t* zip = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_CREATE, &error);
  if (zip == nullptr && source != nullptr) zip_source_free(source);
  zip_error_fini(&error);
  if (zip == nullptr) return nullptr;
  return std::unique_ptr<PendingArchive>(new PendingArchive(path, zip));
}

PendingArchive::~PendingArchive() {
  Discard();
}

void PendingArchive::Discard() {
  if (zip_ != nullptr) zip_discard(zip_);
  zip_ = nullptr;
}

bool PendingArchive::Commit() {
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  zip_int64_t live = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) == 0) ++live;
  }
  const bool ok = live == 0 ? CommitEmpty() : CommitMembers();
  Discard();
  return ok;
}

bool PendingArchive::CommitEmpty() {
  return WriteFileAtomically(path_, kEmptyArchive);
}

bool PendingArchive::CommitMembers() {
  // The archive's source writes the new archive and puts it in place.
  const KeepHeapWhileWriting keep;
  if (zip_close(zip_) != 0) return false;
  zip_ = nullptr;
  return true;
}

}  // namespace vorpa::zipit
