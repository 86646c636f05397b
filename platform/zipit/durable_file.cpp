#include "platform/zipit/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "platform/zipit/archive_writer_source.h"
#include "platform/zipit/gathered_writes.h"

namespace vorpa::zipit {
namespace {

class ArchiveFile {
 public:
  ArchiveFile(std::string path, bool durable)
      : path_(std::move(path)), durable_(durable), writes_(out_, durable) {}
  ~ArchiveFile() { zip_error_fini(&error_); }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // false, with error set, when the archive is there but cannot be read.
  bool Start(zip_error_t* error) {
    if (in_.Open(path_)) {
      exists_ = true;
      struct stat st {};
      if (::stat(path_.c_str(), &st) == 0) {
        modified_ = st.st_mtime;
        mode_ = st.st_mode & 0777;  // a replaced archive keeps its permissions
        unnamed_ = st.st_nlink == 0;
      }
      return true;
    }
    if (in_.Error() == ENOENT) return true;
    zip_error_set(error, ZIP_ER_OPEN, in_.Error() == kNotRegularFile ? EINVAL : in_.Error());
    return false;
  }

  static zip_int64_t Call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<ArchiveFile*>(self)->Do(data, length, command);
  }

 private:
  zip_int64_t Failed(int zipError, int systemError) {
    zip_error_set(&error_, zipError, systemError);
    return -1;
  }

  zip_int64_t Stat(void* data, zip_uint64_t length) {
    // libzip starts a new archive when the file is missing (ZIP_ER_READ, ENOENT).
    if (!exists_) return Failed(ZIP_ER_READ, ENOENT);
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
    if (st == nullptr) return -1;
    zip_stat_init(st);
    st->size = static_cast<zip_uint64_t>(in_.Size());
    st->mtime = modified_;
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }

  zip_int64_t Do(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_SUPPORTS:
        return ArchiveSourceCommands();
      case ZIP_SOURCE_STAT:
        return Stat(data, length);
      case ZIP_SOURCE_OPEN:
        readAt_ = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const int64_t n = in_.ReadAt(readAt_, data, length);
        if (n < 0) return Failed(ZIP_ER_READ, in_.Error());
        readAt_ += static_cast<zip_uint64_t>(n);
        return n;
      }
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t at = zip_source_seek_compute_offset(
            readAt_, static_cast<zip_uint64_t>(in_.Size()), data, length, &error_);
        if (at < 0) return -1;
        readAt_ = static_cast<zip_uint64_t>(at);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(readAt_);
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_BEGIN_WRITE:
        writes_.Reset();
        if (unnamed_) return BeginInPlace();
        return out_.Create(path_, mode_) ? 0 : Failed(ZIP_ER_TMPOPEN, out_.Error());
      case ZIP_SOURCE_WRITE:
      case ZIP_SOURCE_SEEK_WRITE:
      case ZIP_SOURCE_TELL_WRITE:
        return GatheredWriteCommand(
            Writes(), command, data, length, [this] { return WriteError(); }, &error_);
      case ZIP_SOURCE_COMMIT_WRITE:
        if (!Writes().Flush()) return Failed(ZIP_ER_WRITE, WriteError());
        if (inPlace_.valid()) return EndInPlace();
        if (!(durable_ ? out_.Finish() : out_.Close()) || !out_.Commit()) {
          return Failed(ZIP_ER_RENAME, out_.Error());
        }
        if (durable_) SyncFolder(FolderOf(path_));
        writes_.Reset();
        return 0;
      case ZIP_SOURCE_ROLLBACK_WRITE:
        writes_.Reset();
        out_.Discard();
        if (inPlace_.valid()) EndInPlace();
        return 0;
      case ZIP_SOURCE_REMOVE:
        // An unnamed archive has no name to remove; it goes with its descriptor.
        if (!unnamed_ && ::unlink(path_.c_str()) != 0) return Failed(ZIP_ER_REMOVE, errno);
        exists_ = false;
        return 0;
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        delete this;
        return 0;
      default:
        return Failed(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  // An unnamed archive (reached through its /proc/self/fd entry) has no name
  // that a finished copy could take: it is written where it stands, once,
  // from empty, since nothing else could be read from it while it is written.
  zip_int64_t BeginInPlace() {
    if (in_.Size() != 0) return Failed(ZIP_ER_TMPOPEN, EBUSY);
    FileDescriptor fd(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return Failed(ZIP_ER_TMPOPEN, errno);
    inPlace_ = std::move(fd);
    inPlaceWrites_.emplace(inPlace_.get());
    return 0;
  }

  zip_int64_t EndInPlace() {
    inPlaceWrites_.reset();
    const int error = inPlace_.Close();
    return error == 0 ? 0 : Failed(ZIP_ER_WRITE, error);
  }

  GatheredWrites& Writes() { return inPlaceWrites_ ? *inPlaceWrites_ : writes_; }
  int WriteError() const { return inPlaceWrites_ ? errno : out_.Error(); }

  std::string path_;
  bool durable_;
  bool unnamed_ = false;
  FileDescriptor inPlace_;
  std::optional<GatheredWrites> inPlaceWrites_;
  InputFile in_;
  bool exists_ = false;
  time_t modified_ = 0;
  unsigned mode_ = 0666;
  zip_uint64_t readAt_ = 0;
  OutputFile out_;
  GatheredWrites writes_;
  zip_error_t error_{};
};

}  // namespace

zip_source_t* DurableArchiveSource(const std::string& path, bool durable, zip_error_t* error) {
  auto* file = new ArchiveFile(path, durable);
  zip_source_t* source = nullptr;
  if (file->Start(error)) source = zip_source_function_create(ArchiveFile::Call, file, error);
  if (source == nullptr) delete file;
  return source;
}

}  // namespace vorpa::zipit
