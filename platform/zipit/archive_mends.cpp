#include "platform/zipit/archive_mends.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vorpa::zipit {
namespace {

using zipformat::ByteSource;
using zipformat::Le16;
using zipformat::Le32;

constexpr uint16_t kUtf8Flag = 1 << 11;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kFieldHeaderSize = 4;
constexpr size_t kZip64LocatorSize = 20;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
// An id no reader gives a meaning to, for the bytes of a damaged field.
constexpr uint16_t kFillerId = 0xFFFF;

// As libzip judges UTF-8: lead bytes and the count of continuation bytes,
// and a control byte other than tab, CR and LF is no UTF-8 to it either.
bool LooksLikeUtf8(const std::vector<uint8_t>& text) {
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = text[i++];
    size_t more = 0;
    if (lead < 0x20 && lead != '\t' && lead != '\r' && lead != '\n') return false;
    if (lead < 0x80) continue;
    if ((lead & 0xE0) == 0xC0) {
      more = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3;
    } else {
      return false;
    }
    for (; more > 0; --more, ++i) {
      if (i >= text.size() || (text[i] & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

std::vector<uint8_t> Read(const ByteSource& bytes, uint64_t at, size_t size) {
  std::vector<uint8_t> data(size);
  data.resize(bytes.ReadAt(at, data.data(), data.size()));
  return data;
}

void PatchFlags(std::vector<BytePatch>& patches, uint64_t at, uint16_t flags) {
  const auto cleared = static_cast<uint16_t>(flags & ~kUtf8Flag);
  patches.push_back(
      {at, {static_cast<uint8_t>(cleared & 0xFF), static_cast<uint8_t>(cleared >> 8)}});
}

// Where the fields of an extra area stop holding together, the rest of the
// area becomes one filler field, or zero bytes when too short for a header.
void MendExtra(std::vector<BytePatch>& patches, uint64_t at, const std::vector<uint8_t>& extra) {
  size_t field = 0;
  while (field + kFieldHeaderSize <= extra.size()) {
    const size_t length = Le16(&extra[field + 2]);
    if (field + kFieldHeaderSize + length > extra.size()) break;
    field += kFieldHeaderSize + length;
  }
  const size_t rest = extra.size() - field;
  if (rest == 0) return;
  if (rest < kFieldHeaderSize) {
    if (std::all_of(extra.begin() + static_cast<ptrdiff_t>(field), extra.end(),
                    [](uint8_t b) { return b == 0; })) {
      return;  // libzip takes a few zero bytes as padding
    }
    patches.push_back({at + field, std::vector<uint8_t>(rest, 0)});
    return;
  }
  const auto length = static_cast<uint16_t>(rest - kFieldHeaderSize);
  patches.push_back({at + field,
                     {static_cast<uint8_t>(kFillerId & 0xFF), static_cast<uint8_t>(kFillerId >> 8),
                      static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)}});
}

// One header's flags, name (and comment) and extra area. Returns the size of
// the whole header, or 0 when no header of that kind stands at `at`.
uint64_t MendHeader(const ByteSource& bytes, uint64_t at, bool central,
                    std::vector<BytePatch>& patches) {
  const size_t fixed = central ? kCentralHeaderSize : kLocalHeaderSize;
  const std::vector<uint8_t> header = Read(bytes, at, fixed);
  const uint32_t signature =
      central ? zipformat::kCentralHeaderSignature : zipformat::kLocalHeaderSignature;
  if (header.size() != fixed || Le32(header.data()) != signature) return 0;
  const size_t flagsAt = central ? 8 : 6;
  const uint16_t flags = Le16(&header[flagsAt]);
  const size_t nameLength = Le16(&header[central ? 28 : 26]);
  const size_t extraLength = Le16(&header[central ? 30 : 28]);
  const size_t commentLength = central ? Le16(&header[32]) : 0;
  if ((flags & kUtf8Flag) != 0 &&
      (!LooksLikeUtf8(Read(bytes, at + fixed, nameLength)) ||
       !LooksLikeUtf8(Read(bytes, at + fixed + nameLength + extraLength, commentLength)))) {
    PatchFlags(patches, at + flagsAt, flags);
  }
  const uint64_t extraAt = at + fixed + nameLength;
  MendExtra(patches, extraAt, Read(bytes, extraAt, extraLength));
  return fixed + nameLength + extraLength + commentLength;
}

}  // namespace

ArchiveMends FindMends(const ByteSource& bytes, const zipformat::CentralDirectory& directory) {
  ArchiveMends mends;
  uint64_t at = directory.directoryStart;
  while (const uint64_t size = MendHeader(bytes, at, true, mends.patches)) at += size;
  // A genuine zip64 locator follows the directory; one that the end record
  // finds inside the last central header is part of a name.
  const std::vector<uint8_t> end = Read(bytes, at, 4);
  if (end.size() == 4 && Le32(end.data()) == zipformat::kEndOfDirectorySignature &&
      at >= directory.directoryStart + kZip64LocatorSize) {
    const std::vector<uint8_t> locator = Read(bytes, at - kZip64LocatorSize, 4);
    if (locator.size() == 4 && Le32(locator.data()) == kZip64LocatorSignature) {
      mends.gapAt = at;
      mends.gapSize = kZip64LocatorSize;
    }
  }
  for (const zipformat::CentralEntry& entry : directory.entries) {
    MendHeader(bytes, entry.localHeader, false, mends.patches);
  }
  std::sort(mends.patches.begin(), mends.patches.end(),
            [](const BytePatch& a, const BytePatch& b) { return a.at < b.at; });
  return mends;
}

namespace {

struct MendedView {
  int fd = -1;
  uint64_t start = 0;
  uint64_t length = 0;  // of the view
  uint64_t position = 0;
  ArchiveMends mends;
  zip_error_t error;

  // Fills buffer from view position `from`; false with error set.
  bool ReadView(uint64_t from, uint8_t* buffer, uint64_t count) {
    while (count > 0) {
      const uint64_t file = start + from;
      uint64_t piece = count;
      if (mends.gapSize > 0 && file >= mends.gapAt && file < mends.gapAt + mends.gapSize) {
        piece = std::min(count, mends.gapAt + mends.gapSize - file);
        std::fill_n(buffer, piece, 0);
      } else {
        const uint64_t stored =
            mends.gapSize > 0 && file >= mends.gapAt ? file - mends.gapSize : file;
        if (mends.gapSize > 0 && file < mends.gapAt) piece = std::min(count, mends.gapAt - file);
        const ssize_t got = ::pread(fd, buffer, piece, static_cast<off_t>(stored));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          zip_error_set(&error, ZIP_ER_READ, got < 0 ? errno : EIO);
          return false;
        }
        piece = static_cast<uint64_t>(got);
        Overlay(stored, buffer, piece);
      }
      buffer += piece;
      from += piece;
      count -= piece;
    }
    return true;
  }

  void Overlay(uint64_t stored, uint8_t* buffer, uint64_t count) const {
    for (const BytePatch& patch : mends.patches) {
      const uint64_t patchEnd = patch.at + patch.bytes.size();
      if (patchEnd <= stored || patch.at >= stored + count) continue;
      for (uint64_t at = std::max(patch.at, stored); at < std::min(patchEnd, stored + count);
           ++at) {
        buffer[at - stored] = patch.bytes[at - patch.at];
      }
    }
  }
};

zip_int64_t MendedCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* view = static_cast<MendedView*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      view->position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const uint64_t count = std::min<uint64_t>(length, view->length - view->position);
      if (!view->ReadView(view->position, static_cast<uint8_t*>(data), count)) return -1;
      view->position += count;
      return static_cast<zip_int64_t>(count);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = view->length;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&view->error, data, length);
    case ZIP_SOURCE_FREE:
      ::close(view->fd);
      zip_error_fini(&view->error);
      delete view;
      return 0;
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t to =
          zip_source_seek_compute_offset(view->position, view->length, data, length, &view->error);
      if (to < 0) return -1;
      view->position = static_cast<uint64_t>(to);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(view->position);
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
          ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&view->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

zip_source_t* MendedSource(const std::string& path, uint64_t start, const ArchiveMends& mends,
                           zip_error_t* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < start) {
    zip_error_set(error, ZIP_ER_OPEN, errno);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  auto* view = new MendedView{fd, start, static_cast<uint64_t>(st.st_size) - start + mends.gapSize,
                              0,  mends, {}};
  zip_error_init(&view->error);
  zip_source_t* source = zip_source_function_create(MendedCallback, view, error);
  if (source == nullptr) {
    ::close(fd);
    zip_error_fini(&view->error);
    delete view;
  }
  return source;
}

}  // namespace vorpa::zipit
