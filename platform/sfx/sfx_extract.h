#pragma once
// Extracting the stub's archive with the zip engine's safety rules: member
// names reduced to a relative path below the destination (a name that would
// leave it is refused), folders opened without following links, no links,
// devices or set-id bits made, bytes checked against the stored size and
// CRC-32, and each file written unnamed or under a temporary name and named
// only when whole. The files are named together at the end, after one wait for
// the disk for all of them. A file already at a member's name is kept.

#include <functional>
#include <string>

#include "platform/sfx/sfx_archive.h"

namespace vorpa::sfx {

struct ExtractSummary {
  int extracted = 0;  // files, not folders
  int refused = 0;    // members not extracted, each told with its reason
};

// destination: an existing folder. tell receives one line per member, in the
// archive's order, once the files are on the disk under their names.
ExtractSummary ExtractArchive(const zipformat::ByteSource& bytes, const SfxArchive& archive,
                              const std::string& destination,
                              const std::function<void(const std::string&)>& tell);

}  // namespace vorpa::sfx
