// The zip engine's exported functions. One archive at a time is open for
// change (PendingArchive) and one for reading (ReadArchive); a call on another
// archive, or a read after changes, commits the pending changes first.

#include "platform/zipit/zipit.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/zipit/byte_source.h"
#include "platform/zipit/member_extractor.h"
#include "platform/zipit/member_names.h"
#include "platform/zipit/pending_archive.h"
#include "platform/zipit/zip_directory.h"

namespace {

using vorpa::zipit::PendingArchive;

constexpr int16_t kYes = -1;
constexpr time_t kTimeStep = 2;

// An archive opened read-only, remembered while the file stays the same.
class ReadArchive {
 public:
  static std::unique_ptr<ReadArchive> Open(const std::string& path, const struct stat& st) {
    uint64_t start = 0;
    try {
      const vorpa::zipformat::FileBytes bytes(path);
      if (const auto index = vorpa::zipformat::ReadDirectoryIndex(bytes)) {
        start = index->archiveStart;
      }
    } catch (const std::exception&) {
      return nullptr;
    }
    // An archive behind a stub (our self-extractor) is read from its real start.
    zip_source_t* source = zip_source_file_create(path.c_str(), start, -1, nullptr);
    if (source == nullptr) return nullptr;
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (zip == nullptr) {
      zip_source_free(source);
      return nullptr;
    }
    return std::unique_ptr<ReadArchive>(new ReadArchive(path, st, zip));
  }
  ~ReadArchive() { zip_discard(zip_); }
  ReadArchive(const ReadArchive&) = delete;
  ReadArchive& operator=(const ReadArchive&) = delete;

  bool Matches(const std::string& path, const struct stat& st) const {
    return path == path_ && st.st_dev == st_.st_dev && st.st_ino == st_.st_ino &&
           st.st_size == st_.st_size && st.st_mtim.tv_sec == st_.st_mtim.tv_sec &&
           st.st_mtim.tv_nsec == st_.st_mtim.tv_nsec;
  }
  zip_t* archive() const { return zip_; }

 private:
  ReadArchive(std::string path, const struct stat& st, zip_t* zip)
      : path_(std::move(path)), st_(st), zip_(zip) {}
  std::string path_;
  struct stat st_;
  zip_t* zip_;
};

struct Engine {
  std::mutex mutex;
  std::unique_ptr<PendingArchive> pending;
  std::unique_ptr<ReadArchive> reading;
  bool commitFailed = false;

  void CommitPending() {
    if (!pending) return;
    if (!pending->Commit()) commitFailed = true;
    pending.reset();
  }

  PendingArchive* PendingFor(const std::string& path) {
    if (pending && pending->path() != path) CommitPending();
    if (!pending) {
      reading.reset();
      pending = PendingArchive::Open(path);
    }
    return pending.get();
  }

  ReadArchive* ReadingFor(const std::string& path) {
    CommitPending();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return nullptr;
    if (!reading || !reading->Matches(path, st)) reading = ReadArchive::Open(path, st);
    return reading.get();
  }
};

Engine& engine() {
  static Engine instance;
  return instance;
}

zip_int64_t Locate(zip_t* zip, const char* member) {
  return zip_name_locate(zip, member, ZIP_FL_ENC_RAW);
}

bool AddOne(zip_t* zip, const std::string& name, const char* file, const struct stat& st,
            int16_t action, int16_t level) {
  const zip_int64_t existing = Locate(zip, name.c_str());
  if (existing < 0 && action == 2) return false;
  if (existing >= 0 && action != 1) {
    zip_stat_t member;
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(existing), 0, &member) == 0 &&
        (member.valid & ZIP_STAT_MTIME) != 0 && st.st_mtime <= member.mtime + kTimeStep - 1) {
      return true;  // the member is already current
    }
  }
  zip_source_t* source = zip_source_file(zip, file, 0, -1);
  if (source == nullptr) return false;
  zip_int64_t index = existing;
  if (existing >= 0) {
    if (zip_file_replace(zip, static_cast<zip_uint64_t>(existing), source, 0) != 0) index = -1;
  } else {
    index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
  }
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  const zip_int32_t method = level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  const auto attributes = static_cast<zip_uint32_t>((S_IFREG | (st.st_mode & 0777)) << 16);
  return zip_set_file_compression(zip, at, method, static_cast<zip_uint32_t>(level)) == 0 &&
         zip_file_set_mtime(zip, at, st.st_mtime, 0) == 0 &&
         zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, attributes) == 0;
}

int16_t Result(bool ok) {
  return ok ? kYes : 0;
}

}  // namespace

extern "C" {

ZIPIT_API int16_t AddFile(const char* archive, const char* file, int16_t storePathInfo,
                          int16_t /*useDOS83*/, int16_t action, int16_t compressionLevel) {
  if (archive == nullptr || file == nullptr || action < 1 || action > 3 || compressionLevel < 0 ||
      compressionLevel > 9) {
    return 0;
  }
  struct stat st {};
  if (::stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const std::string name = vorpa::zipit::MemberNameFor(file, storePathInfo != 0);
  if (name.empty()) return 0;
  Engine& e = engine();
  const std::lock_guard lock(e.mutex);
  PendingArchive* pending = e.PendingFor(archive);
  return Result(pending != nullptr &&
                AddOne(pending->archive(), name, file, st, action, compressionLevel));
}

ZIPIT_API int16_t ExtractFile(const char* archive, const char* member, const char* destination,
                              int16_t usePathInfo, int16_t overwrite, int16_t action) {
  if (archive == nullptr || member == nullptr || destination == nullptr || action < 1 ||
      action > 3 || destination[0] == '\0') {
    return 0;
  }
  const auto parts = vorpa::zipit::SafeRelativeParts(member, usePathInfo != 0);
  if (!parts) return 0;
  Engine& e = engine();
  const std::lock_guard lock(e.mutex);
  ReadArchive* reading = e.ReadingFor(archive);
  if (reading == nullptr) return 0;
  const zip_int64_t index = Locate(reading->archive(), member);
  if (index < 0) return 0;
  return Result(vorpa::zipit::ExtractMember(reading->archive(), static_cast<zip_uint64_t>(index),
                                            destination, *parts, overwrite != 0,
                                            static_cast<vorpa::zipit::ExtractAction>(action)));
}

ZIPIT_API int16_t DeleteFile(const char* archive, const char* member) {
  if (archive == nullptr || member == nullptr) return 0;
  Engine& e = engine();
  const std::lock_guard lock(e.mutex);
  PendingArchive* pending = e.PendingFor(archive);
  if (pending == nullptr) return 0;
  const zip_int64_t index = Locate(pending->archive(), member);
  return Result(index >= 0 &&
                zip_delete(pending->archive(), static_cast<zip_uint64_t>(index)) == 0);
}

ZIPIT_API int16_t FlushArchive(void) {
  Engine& e = engine();
  const std::lock_guard lock(e.mutex);
  e.CommitPending();
  const bool ok = !e.commitFailed;
  e.commitFailed = false;
  return Result(ok);
}
}
