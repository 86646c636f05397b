#include "platform/zipit/rebuilt_directory_source.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/posix_file.h"

namespace vorpa::zipit {
namespace {

constexpr size_t kEndRecordSize = 22;
constexpr uint32_t kLimit = 0xFFFFFFFF;

struct RebuiltView {
  InputFile file;
  uint64_t length = 0;       // archive bytes served from the file
  std::vector<uint8_t> end;  // the written directory and end record
  uint64_t position = 0;
  zip_error_t error{};

  uint64_t Size() const { return length + end.size(); }

  zip_int64_t Read(uint8_t* into, uint64_t count) {
    count = std::min(count, Size() - std::min(position, Size()));
    uint64_t done = 0;
    if (position < length) {
      const uint64_t fromFile = std::min(count, length - position);
      const int64_t got = file.ReadAt(position, into, fromFile);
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

void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A central header for the member, as its local header and descriptor gave it.
void PutCentralHeader(std::vector<uint8_t>& out, const zipformat::CentralEntry& entry) {
  Put(out, zipformat::kCentralHeaderSignature, 4);
  Put(out, static_cast<uint64_t>(entry.hostSystem) << 8 | 20, 2);
  for (const uint64_t field :
       {uint64_t{entry.versionNeeded}, uint64_t{entry.flags}, uint64_t{entry.method},
        uint64_t{entry.dosTime}, uint64_t{entry.dosDate}}) {
    Put(out, field, 2);
  }
  Put(out, entry.crc, 4);
  Put(out, entry.compressedSize, 4);
  Put(out, entry.size, 4);
  Put(out, entry.name.size(), 2);
  Put(out, 0, 2 + 2 + 2 + 2);  // extra, comment, disk, internal attributes
  Put(out, entry.externalAttributes, 4);
  Put(out, entry.localHeader, 4);
  out.insert(out.end(), entry.name.begin(), entry.name.end());
}

zip_int64_t Serve(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* view = static_cast<RebuiltView*>(state);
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

zip_source_t* RebuiltDirectorySource(const std::string& path,
                                     const zipformat::CentralDirectory& recovered) {
  const auto& entries = recovered.entries;
  if (entries.size() > 0xFFFF || recovered.directoryStart >= kLimit) return nullptr;
  auto view = std::make_unique<RebuiltView>();
  if (!view->file.Open(path)) return nullptr;
  view->length = recovered.directoryStart;
  for (const auto& entry : entries) {
    if (entry.compressedSize >= kLimit || entry.size >= kLimit || entry.localHeader >= kLimit) {
      return nullptr;
    }
    PutCentralHeader(view->end, entry);
  }
  const uint64_t directorySize = view->end.size();
  Put(view->end, zipformat::kEndOfDirectorySignature, 4);
  Put(view->end, 0, 4);  // disk numbers
  Put(view->end, entries.size(), 2);
  Put(view->end, entries.size(), 2);
  Put(view->end, directorySize, 4);
  Put(view->end, recovered.directoryStart, 4);
  Put(view->end, 0, 2);  // comment
  zip_error_init(&view->error);
  zip_source_t* source = zip_source_function_create(Serve, view.get(), nullptr);
  if (source != nullptr) view.release();
  return source;
}

}  // namespace vorpa::zipit
