#include "platform/zipit/rebuilt_directory_source.h"

#include <vector>

#include "platform/zipit/overlay_source.h"

namespace vorpa::zipit {
namespace {

constexpr uint32_t kLimit = 0xFFFFFFFF;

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

}  // namespace

zip_source_t* RebuiltDirectorySource(std::shared_ptr<const zipformat::ByteSource> bytes,
                                     const zipformat::CentralDirectory& recovered) {
  const auto& entries = recovered.entries;
  if (entries.size() > 0xFFFF || recovered.directoryStart >= kLimit) return nullptr;
  // The directory and end record, shown where the members end.
  std::vector<uint8_t> tail;
  for (const auto& entry : entries) {
    if (entry.compressedSize >= kLimit || entry.size >= kLimit || entry.localHeader >= kLimit) {
      return nullptr;
    }
    PutCentralHeader(tail, entry);
  }
  const uint64_t directorySize = tail.size();
  Put(tail, zipformat::kEndOfDirectorySignature, 4);
  Put(tail, 0, 4);  // disk numbers
  Put(tail, entries.size(), 2);
  Put(tail, entries.size(), 2);
  Put(tail, directorySize, 4);
  Put(tail, recovered.directoryStart, 4);
  Put(tail, 0, 2);  // comment
  Overlay overlay;
  overlay.end = recovered.directoryStart;
  overlay.inserts.push_back({recovered.directoryStart, std::move(tail)});
  return OverlaySource(std::move(bytes), std::move(overlay), nullptr);
}

}  // namespace vorpa::zipit
