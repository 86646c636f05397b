#pragma once
// How much work a long job does between two progress reports: small enough
// that the bar moves and the window answers within a fraction of a second
// even on a slow disk, large enough that a report costs nothing next to the
// bytes it stands for. The host decides what a report repaints.

#include <cstdint>

namespace vorpa {

inline constexpr int64_t kProgressStep = int64_t{1} << 20;

// How far a long copy runs ahead of the disk: the bytes not yet written back
// when the copy waits for the disk between two reports.
inline constexpr int64_t kWriteBackLead = int64_t{16} << 20;

}  // namespace vorpa
