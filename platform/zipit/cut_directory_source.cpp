#include "platform/zipit/cut_directory_source.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/files/posix_file.h"

namespace vorpa::zipit {
namespace {

constexpr size_t kEndRecordSize = 22;

struct CutView {
  InputFile file;
  uint64_t start = 0;   // file position of the archive's first byte
  uint64_t length = 0;  // archive bytes served from the file
  std::array<uint8_t, kEndRecordSize> end{};
  uint64_t position = 0;
  zip_error_t error{};

  uint64_t Size() const { return length + end.size(); }

  zip_int64_t Read(uint8_t* into, uint64_t count) {
    count = std::min(count, Size() - std::min(position, Size()));
    uint64_t done = 0;
    if (position < length) {
      const uint64_t fromFile = std::min(count, length - position);
      const int64_t got = file.ReadAt(start + position, into, fromFile);
      if (got != static_cast<int64_t>(fromFile)) {
        zip_error_set(&error, ZIP_ER_READ, file.Error());
        return -1;
      }
      done = fromFile;
    }
    if (done < count)
      std::memcpy(into + done, end.data() + (position + done - length), count - done);
    position += count;
    return static_cast<zip_int64_t>(count);
  }
};

void Put(uint8_t* at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

zip_int64_t Serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* view = static_cast<CutView*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      view->position = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return view->Read(static_cast<uint8_t*>(data), length);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &view->error);
      if (st == nullptr) return -1;
      zip_stat_init(st);
      st->size = view->Size();
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&view->error, data, length);
    case ZIP_SOURCE_FREE:
      zip_error_fini(&view->error);
      delete view;
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to =
          zip_source_seek_compute_offset(view->position, view->Size(), data, length, &view->error);
      if (to < 0) return -1;
      view->position = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(view->position);
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
      zip_error_set(&view->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

zip_source_t* CutDirectorySource(const std::string& path,
                                 const zipformat::CentralDirectory& directory) {
  const uint64_t directorySize = directory.directoryEnd - directory.directoryStart;
  const uint64_t directoryOffset = directory.directoryStart - directory.archiveStart;
  if (directory.entries.size() > 0xFFFF || directorySize >= 0xFFFFFFFF ||
      directoryOffset >= 0xFFFFFFFF) {
    return nullptr;
  }
  auto view = std::make_unique<CutView>();
  if (!view->file.Open(path)) return nullptr;
  zip_error_init(&view->error);
  view->start = directory.archiveStart;
  view->length = directory.directoryEnd - directory.archiveStart;
  uint8_t* end = view->end.data();
  Put(end, zipformat::kEndOfDirectorySignature, 4);
  Put(end + 8, directory.entries.size(), 2);
  Put(end + 10, directory.entries.size(), 2);
  Put(end + 12, directorySize, 4);
  Put(end + 16, directoryOffset, 4);
  zip_source_t* source = zip_source_function_create(Serve, view.get(), nullptr);
  if (source != nullptr) view.release();
  return source;
}

}  // namespace vorpa::zipit
