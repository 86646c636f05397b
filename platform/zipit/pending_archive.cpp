#include "platform/zipit/pending_archive.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/files/path_names.h"
#include "platform/files/whole_file.h"
#include "platform/zipit/durable_file.h"

namespace vorpa::zipit {
namespace {

// An end-of-central-directory record with no members and no comment.
constexpr std::array<unsigned char, 22> kEmptyArchive{0x50, 0x4B, 0x05, 0x06};

// Each stored name's first member (by the name's bytes, whatever its
// encoding): of two members with one name, the first is the one found.
std::unordered_map<std::string, zip_uint64_t> FirstIndexByName(zip_t* zip) {
  std::unordered_map<std::string, zip_uint64_t> names;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* stored = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (stored != nullptr) names.emplace(stored, static_cast<zip_uint64_t>(i));
  }
  return names;
}

// Where the archive's members wait: beside it. An unnamed archive, reached
// through its /proc/self/fd entry, lies in the folder that entry names.
std::string SpoolFolder(const std::string& path) {
  const std::string proc = "/proc/self/fd/";
  std::string folder = FolderOf(path);
  if (path.compare(0, proc.size(), proc) == 0) {
    std::array<char, PATH_MAX> target{};
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
    if (n > 0 && target[0] == '/') folder = FolderOf(std::string(target.data(), n));
  }
  return folder.empty() ? "." : folder;
}

}  // namespace

std::unique_ptr<PendingArchive> PendingArchive::OpenFrom(const std::string& path,
                                                         zip_source_t* source, zip_error_t* error) {
  zip_t* zip = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_CREATE, error);
  if (zip == nullptr && source != nullptr) zip_source_free(source);
  zip_error_fini(error);
  if (zip == nullptr) return nullptr;
  return std::unique_ptr<PendingArchive>(new PendingArchive(path, zip));
}

std::unique_ptr<PendingArchive> PendingArchive::Open(const std::string& path, bool durable) {
  zip_error_t error;
  zip_error_init(&error);
  return OpenFrom(path, DurableArchiveSource(path, durable, &error), &error);
}

std::unique_ptr<PendingArchive> PendingArchive::OpenWriter(const std::string& path,
                                                           const ArchiveWriter& writer) {
  zip_error_t error;
  zip_error_init(&error);
  auto pending = OpenFrom(path, ArchiveWriterSource(writer, &error), &error);
  if (pending) pending->writer_ = writer;
  return pending;
}

MemberSpool* PendingArchive::spool() {
  if (!spool_) {
    spool_ = std::make_unique<MemberSpool>();
    if (!spool_->Open(SpoolFolder(path_))) spool_.reset();
  }
  return spool_.get();
}

zip_int64_t PendingArchive::Find(const std::string& name) {
  if (!namesRead_) {
    names_ = FirstIndexByName(zip_);
    namesRead_ = true;
  }
  const auto found = names_.find(name);
  return found == names_.end() ? -1 : static_cast<zip_int64_t>(found->second);
}

PendingArchive::~PendingArchive() {
  Discard();
}

void PendingArchive::Discard() {
  if (zip_ != nullptr) zip_discard(zip_);
  zip_ = nullptr;
  spool_.reset();
}

bool PendingArchive::Commit(int* systemError) {
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  zip_int64_t live = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) == 0) ++live;
  }
  *systemError = 0;
  bool ok = false;
  if (live == 0) {
    ok = CommitEmpty();
    if (!ok) *systemError = errno;
  } else {
    ok = CommitMembers(systemError);
  }
  Discard();
  return ok;
}

bool PendingArchive::CommitEmpty() {
  if (writer_.write == nullptr) {
    return WriteWholeFile(path_,
                          std::string_view(reinterpret_cast<const char*>(kEmptyArchive.data()),
                                           kEmptyArchive.size())) == 0;
  }
  const int error = writer_.write(writer_.context, 0, kEmptyArchive.data(), kEmptyArchive.size());
  errno = error;
  return error == 0;
}

bool PendingArchive::CommitMembers(int* systemError) {
  if (zip_close(zip_) != 0) {
    zip_error_t* error = zip_get_error(zip_);
    if (zip_error_system_type(error) == ZIP_ET_SYS) *systemError = zip_error_code_system(error);
    return false;
  }
  zip_ = nullptr;
  return true;
}

}  // namespace vorpa::zipit
