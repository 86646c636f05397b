#include "platform/zipit/archive_mends.h"

#include <algorithm>

namespace vorpa::zipit {
namespace {

using zipformat::ByteSource;
using zipformat::kCentralHeaderSize;
using zipformat::kLocalHeaderSize;
using zipformat::kUtf8Flag;
using zipformat::kZip64LocatorSignature;
using zipformat::kZip64LocatorSize;

constexpr size_t kFieldHeaderSize = 4;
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
  return mends;
}

zip_source_t* MendedSource(std::shared_ptr<const zipformat::ByteSource> bytes, uint64_t start,
                           const ArchiveMends& mends, zip_error_t* error) {
  Overlay overlay{start, std::nullopt, mends.patches, {}};
  if (mends.gapSize > 0) {
    overlay.inserts.push_back({mends.gapAt, std::vector<uint8_t>(mends.gapSize, 0)});
  }
  return OverlaySource(std::move(bytes), std::move(overlay), error);
}

}  // namespace vorpa::zipit
