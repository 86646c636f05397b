#include "platform/zipit/rebuilt_directory_source.h"

#include <vector>

#include "platform/zipit/overlay_source.h"

namespace vorpa::zipit {
namespace {

constexpr uint32_t kLimit = 0xFFFFFFFF;

// A central header for the member, as its local header and descriptor gave it.
void PutCentralHeader(std::vector<uint8_t>& out, const zipformat::CentralEntry& entry) {
  AppendLe(out, zipformat::kCentralHeaderSignature, 4);
  AppendLe(out, static_cast<uint64_t>(entry.hostSystem) << 8 | 20, 2);
  for (const uint64_t field :
       {uint64_t{entry.versionNeeded}, uint64_t{entry.flags}, uint64_t{entry.method},
        uint64_t{entry.dosTime}, uint64_t{entry.dosDate}}) {
    AppendLe(out, field, 2);
  }
  AppendLe(out, entry.crc, 4);
  AppendLe(out, entry.compressedSize, 4);
  AppendLe(out, entry.size, 4);
  AppendLe(out, entry.name.size(), 2);
  AppendLe(out, 0, 2 + 2 + 2 + 2);  // extra, comment, disk, internal attributes
  AppendLe(out, entry.externalAttributes, 4);
  AppendLe(out, entry.localHeader, 4);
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
  AppendLe(tail, zipformat::kEndOfDirectorySignature, 4);
  AppendLe(tail, 0, 4);  // disk numbers
  AppendLe(tail, entries.size(), 2);
  AppendLe(tail, entries.size(), 2);
  AppendLe(tail, directorySize, 4);
  AppendLe(tail, recovered.directoryStart, 4);
  AppendLe(tail, 0, 2);  // comment
  Overlay overlay;
  overlay.end = recovered.directoryStart;
  overlay.inserts.push_back({recovered.directoryStart, std::move(tail)});
  return OverlaySource(std::move(bytes), std::move(overlay), nullptr);
}

}  // namespace vorpa::zipit
