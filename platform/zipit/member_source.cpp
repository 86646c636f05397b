#include "platform/zipit/member_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/zipit/member_spool.h"

namespace vorpa::zipit {
namespace {

struct Source {
  PackedMember member;
  MemberSpool& spool;
  std::string file;
  time_t modified;
  CopyProgressFn progress;
  int fd = -1;
  uint64_t position = 0;
  zip_error_t error{};

  zip_int64_t Fail(int code) {
    zip_error_set(&error, code, errno);
    return -1;
  }

  zip_int64_t Read(void* data, zip_uint64_t length) {
    const uint64_t left = member.compressedSize - position;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(length, left));
    if (n == 0) return 0;
    if (member.inSpool) {
      if (!spool.ReadAt(member.offset + position, data, n)) return Fail(ZIP_ER_READ);
    } else {
      const ssize_t got = ::pread(fd, data, n, static_cast<off_t>(position));
      if (got <= 0) return Fail(ZIP_ER_READ);  // also a file that shrank since AddFile
      position += static_cast<uint64_t>(got);
      if (progress) progress(position, member.compressedSize);
      return got;
    }
    position += n;
    return static_cast<zip_int64_t>(n);
  }

  void Stat(zip_stat_t* st) const {
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME |
                ZIP_STAT_ENCRYPTION_METHOD;
    st->size = member.size;
    st->comp_size = member.compressedSize;
    st->comp_method = member.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    st->encryption_method = ZIP_EM_NONE;
    st->mtime = modified;
    if (member.inSpool) {
      st->valid |= ZIP_STAT_CRC;
      st->crc = member.crc;
    }
  }
};

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<Source*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source->position = 0;
      if (!source->member.inSpool) {
        source->fd = ::open(source->file.c_str(), O_RDONLY | O_CLOEXEC);
        if (source->fd < 0) return source->Fail(ZIP_ER_OPEN);
        ::posix_fadvise(source->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
      }
      return 0;
    case ZIP_SOURCE_READ:
      return source->Read(data, length);
    case ZIP_SOURCE_CLOSE:
      if (source->fd >= 0) ::close(source->fd);
      source->fd = -1;
      return 0;
    case ZIP_SOURCE_STAT:
      if (length < sizeof(zip_stat_t)) return source->Fail(ZIP_ER_INVAL);
      source->Stat(static_cast<zip_stat_t*>(data));
      return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
      if (source->fd >= 0) ::close(source->fd);
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return source->Fail(ZIP_ER_OPNOTSUPP);
  }
}

}  // namespace

zip_source_t* MemberSource(zip_t* zip, const PackedMember& member, MemberSpool& spool,
                           const std::string& file, time_t modified,
                           const CopyProgressFn& progress) {
  auto* state = new Source{member, spool, file, modified, progress};
  zip_error_init(&state->error);
  zip_source_t* source = zip_source_function(zip, Callback, state);
  if (source == nullptr) delete state;
  return source;
}

}  // namespace vorpa::zipit
