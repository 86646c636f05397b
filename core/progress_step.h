#pragma once
// How much work a long job does between two progress reports: small enough
// that the bar moves and the window answers within a fraction of a second
// even on a slow disk, large enough that a report costs nothing next to the
// bytes it stands for. The host decides what a report repaints.

#include <cstdint>

namespace vorpa {

inline constexpr int64_t kProgressStep = int64_t{2} << 20;

}  // namespace vorpa
