#include "platform/zipit/member_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>
#include <vector>

#include "platform/files/file_descriptor.h"
#include "platform/zipit/member_spool.h"
#include "platform/zipit/positioned_io.h"
#include "platform/zipit/zip_crc32.h"

namespace vorpa::zipit {
namespace {

// libzip copies a member a few kilobytes at a time; the bytes are fetched
// from the spool or the file a buffer at a time.
constexpr size_t kReadAhead = 1 << 20;

// A block of a member's own file, read and summed on another thread while
// libzip copies the block before it.
struct FileBlock {
  std::vector<unsigned char> bytes;
  uint32_t crc = 0;  // of the member's bytes up to the block's end
  int error = 0;     // errno of a failed read (EIO for a file that shrank)
};

// The reason for a failed read, never "no error".
int ReadError() {
  return errno != 0 ? errno : EIO;
}

FileBlock ReadBlock(int fd, uint64_t at, size_t length, uint32_t crc,
                    std::vector<unsigned char> buffer) {
  FileBlock block{std::move(buffer), crc, 0};
  block.bytes.resize(length);
  if (!ReadAllAt(fd, block.bytes.data(), length, at)) {
    block.error = ReadError();
    return block;
  }
  block.crc = ZipCrc32(crc, block.bytes.data(), length);
  return block;
}

struct Source {
  PackedMember member;
  MemberSpool& spool;
  std::string file;
  time_t modified;
  CopyProgressFn progress;
  FileDescriptor fd;
  uint64_t position = 0;
  std::vector<unsigned char> ahead;
  size_t aheadAt = 0;
  uint32_t crc = 0;             // of the stored bytes read so far from the file
  std::future<FileBlock> next;  // the file's block after ahead
  zip_error_t error{};

  zip_int64_t Fail(int code, int systemError) {
    zip_error_set(&error, code, systemError);
    return -1;
  }

  void ReadNext(uint64_t at, std::vector<unsigned char> buffer) {
    const size_t length =
        static_cast<size_t>(std::min<uint64_t>(kReadAhead, member.compressedSize - at));
    try {
      next =
          std::async(std::launch::async, ReadBlock, fd.get(), at, length, crc, std::move(buffer));
    } catch (const std::system_error&) {
      // No thread to be had: the block is read when it is asked for, into a
      // new buffer (the one passed may be gone with the failed start).
      next = std::async(std::launch::deferred, ReadBlock, fd.get(), at, length, crc,
                        std::vector<unsigned char>());
    }
  }

  // 0, or the errno value of the failed read.
  int Fill() {
    aheadAt = 0;
    if (member.inSpool) {
      const uint64_t left = member.compressedSize - position;
      ahead.resize(static_cast<size_t>(std::min<uint64_t>(kReadAhead, left)));
      return spool.ReadAt(member.offset + position, ahead.data(), ahead.size()) ? 0 : ReadError();
    }
    if (!next.valid()) ReadNext(position, {});
    FileBlock block = next.get();
    // A file that shrank since AddFile fails here.
    if (block.error != 0) return block.error;
    ahead.swap(block.bytes);
    crc = block.crc;
    const uint64_t end = position + ahead.size();
    if (end < member.compressedSize) ReadNext(end, std::move(block.bytes));
    return 0;
  }

  zip_int64_t Read(void* data, zip_uint64_t length) {
    if (position == member.compressedSize) return 0;
    if (aheadAt == ahead.size()) {
      if (const int failed = Fill(); failed != 0) return Fail(ZIP_ER_READ, failed);
    }
    const size_t n = static_cast<size_t>(std::min<uint64_t>(length, ahead.size() - aheadAt));
    std::memcpy(data, ahead.data() + aheadAt, n);
    aheadAt += n;
    position += n;
    // Told a block at a time, its end included, rather than at each of
    // libzip's small reads.
    if (!member.inSpool && progress && aheadAt == ahead.size()) {
      progress(position, member.compressedSize);
    }
    return static_cast<zip_int64_t>(n);
  }

  // libzip sums every member it is told is stored, at zlib's pace, though
  // the sum is taken here already; data it is told is compressed it copies
  // as it is. So stored data is declared deflated until its last byte has
  // been read: libzip writes the member's local header again after the data,
  // and the central directory, from the answer it gets then, which declares
  // the data stored with its CRC-32.
  void Stat(zip_stat_t* st) const {
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME |
                ZIP_STAT_ENCRYPTION_METHOD;
    st->size = member.size;
    st->comp_size = member.compressedSize;
    const bool read = position == member.compressedSize;
    st->comp_method = member.stored && read ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    st->encryption_method = ZIP_EM_NONE;
    st->mtime = modified;
    if (member.inSpool || (member.stored && read)) {
      st->valid |= ZIP_STAT_CRC;
      st->crc = member.inSpool ? member.crc : crc;
    }
  }
};

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<Source*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      source->next = {};
      source->position = 0;
      source->ahead.clear();
      source->aheadAt = 0;
      source->crc = 0;
      if (!source->member.inSpool) {
        source->fd = FileDescriptor(::open(source->file.c_str(), O_RDONLY | O_CLOEXEC));
        if (!source->fd.valid()) return source->Fail(ZIP_ER_OPEN, errno);
        ::posix_fadvise(source->fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
      }
      return 0;
    case ZIP_SOURCE_READ:
      return source->Read(data, length);
    case ZIP_SOURCE_CLOSE:
      source->next = {};  // the read ahead ends before its file closes
      source->fd.Close();
      // A finished member keeps no buffer while the others are copied.
      std::vector<unsigned char>().swap(source->ahead);
      return 0;
    case ZIP_SOURCE_STAT:
      if (length < sizeof(zip_stat_t)) return source->Fail(ZIP_ER_INVAL, 0);
      source->Stat(static_cast<zip_stat_t*>(data));
      return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return source->Fail(ZIP_ER_OPNOTSUPP, 0);
  }
}

}  // namespace

zip_source_t* MemberSource(zip_t* zip, const PackedMember& member, MemberSpool& spool,
                           const std::string& file, time_t modified,
                           const CopyProgressFn& progress) {
  auto* state = new Source{member, spool, file, modified, progress, {}, 0, {}, 0, 0, {}, {}};
  zip_error_init(&state->error);
  zip_source_t* source = zip_source_function(zip, Callback, state);
  if (source == nullptr) delete state;
  return source;
}

}  // namespace vorpa::zipit
