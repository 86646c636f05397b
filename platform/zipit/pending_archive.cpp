#include "platform/zipit/pending_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/zipit/durable_file.h"

namespace vorpa::zipit {
namespace {

// An end-of-central-directory record with no members and no comment.
constexpr std::array<unsigned char, 22> kEmptyArchive{0x50, 0x4B, 0x05, 0x06};

std::string ReserveTempName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "." + name + ".vorpa-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return {};
  // libzip gives the written archive the mode of the file it replaces.
  ::fchmod(fd, DefaultFileMode());
  ::close(fd);
  return buffer.data();
}

}  // namespace

std::unique_ptr<PendingArchive> PendingArchive::Open(const std::string& path) {
  struct stat st {};
  std::string tempPath;
  int error = 0;
  zip_t* zip = nullptr;
  if (::stat(path.c_str(), &st) == 0) {
    zip = zip_open(path.c_str(), 0, &error);
  } else if (errno == ENOENT) {
    tempPath = ReserveTempName(path);
    if (tempPath.empty()) return nullptr;
    zip = zip_open(tempPath.c_str(), ZIP_TRUNCATE, &error);
    if (zip == nullptr) ::unlink(tempPath.c_str());
  }
  if (zip == nullptr) return nullptr;
  return std::unique_ptr<PendingArchive>(new PendingArchive(path, tempPath, zip));
}

MemberSpool* PendingArchive::spool() {
  if (!spool_) {
    spool_ = std::make_unique<MemberSpool>();
    if (!spool_->Open(ParentFolder(path_))) spool_.reset();
  }
  return spool_.get();
}

PendingArchive::~PendingArchive() {
  Discard();
}

void PendingArchive::Discard() {
  if (zip_ != nullptr) zip_discard(zip_);
  zip_ = nullptr;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  spool_.reset();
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
  if (zip_close(zip_) != 0) return false;
  zip_ = nullptr;
  if (tempPath_.empty()) {
    // libzip replaced the archive by rename; make the new bytes durable.
    SyncPath(path_);
  } else {
    if (!SyncPath(tempPath_) || std::rename(tempPath_.c_str(), path_.c_str()) != 0) return false;
    tempPath_.clear();
  }
  SyncPath(ParentFolder(path_));
  return true;
}

}  // namespace vorpa::zipit
