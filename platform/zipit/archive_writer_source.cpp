#include "platform/zipit/archive_writer_source.h"

#include <cerrno>

#include "platform/zipit/gathered_writes.h"

namespace vorpa::zipit {
namespace {

class WriterSource {
 public:
  explicit WriterSource(const ArchiveWriter& writer)
      : writer_(writer), writes_([this](uint64_t at, const void* data, uint64_t length) {
          return Pass(at, data, length);
        }) {}
  ~WriterSource() { zip_error_fini(&error_); }
  WriterSource(const WriterSource&) = delete;
  WriterSource& operator=(const WriterSource&) = delete;

  static zip_int64_t Call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<WriterSource*>(self)->Do(data, length, command);
  }

 private:
  bool Pass(uint64_t at, const void* data, uint64_t length) {
    writeError_ = writer_.write(writer_.context, at, data, length);
    return writeError_ == 0;
  }

  zip_int64_t Failed(int zipError, int systemError) {
    zip_error_set(&error_, zipError, systemError);
    return -1;
  }

  zip_int64_t Do(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_SUPPORTS:
        return ArchiveSourceCommands();
      case ZIP_SOURCE_STAT:
        // Nothing to read: libzip starts a new archive (ZIP_ER_READ, ENOENT).
        return Failed(ZIP_ER_READ, ENOENT);
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_READ:
      case ZIP_SOURCE_SEEK:
      case ZIP_SOURCE_TELL:
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_BEGIN_WRITE:
        writes_.Reset();
        return 0;
      case ZIP_SOURCE_WRITE:
      case ZIP_SOURCE_SEEK_WRITE:
      case ZIP_SOURCE_TELL_WRITE:
        return GatheredWriteCommand(
            writes_, command, data, length, [this] { return writeError_; }, &error_);
      case ZIP_SOURCE_COMMIT_WRITE:
        if (!writes_.Flush()) return Failed(ZIP_ER_WRITE, writeError_);
        writes_.Reset();
        return 0;
      case ZIP_SOURCE_ROLLBACK_WRITE:
        writes_.Reset();
        return 0;
      case ZIP_SOURCE_REMOVE:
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

  ArchiveWriter writer_;
  GatheredWrites writes_;
  int writeError_ = 0;
  zip_error_t error_{};
};

}  // namespace

zip_int64_t ArchiveSourceCommands() {
  return zip_source_make_command_bitmap(
      ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
      ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
      ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
      ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
}

zip_int64_t GatheredWriteCommand(GatheredWrites& writes, zip_source_cmd_t command, void* data,
                                 zip_uint64_t length, const std::function<int()>& writeError,
                                 zip_error_t* error) {
  if (command == ZIP_SOURCE_TELL_WRITE) return static_cast<zip_int64_t>(writes.Tell());
  if (command == ZIP_SOURCE_WRITE) {
    if (writes.Write(data, length)) return static_cast<zip_int64_t>(length);
    zip_error_set(error, ZIP_ER_WRITE, writeError());
    return -1;
  }
  const auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, error);
  if (seek == nullptr) return -1;
  if (writes.Seek(seek->offset, seek->whence)) return 0;
  zip_error_set(error, ZIP_ER_SEEK, EINVAL);
  return -1;
}

zip_source_t* ArchiveWriterSource(const ArchiveWriter& writer, zip_error_t* error) {
  auto* source = new WriterSource(writer);
  zip_source_t* made = zip_source_function_create(WriterSource::Call, source, error);
  if (made == nullptr) delete source;
  return made;
}

}  // namespace vorpa::zipit
