#include "pieces/piece_set.h"

#include <cstdio>

namespace vorpa {

std::string PieceNumberText(int64_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(number));
  return text;
}

std::string ProPieceName(const std::string& name, int64_t number) {
  return name + "." + PieceNumberText(number);
}

std::string ClassicPieceName(const std::string& name, int64_t number) {
  return name + "." + std::to_string(number);
}

ProbeResult ProbePieces(const std::function<bool(int)>& exists) {
  constexpr int kLastProbed = 999;
  constexpr int kMissesAllowed = 5;
  ProbeResult result;
  int misses = 0;
  for (int k = 1; k <= kLastProbed && misses < kMissesAllowed; ++k) {
    if (exists(k)) {
      result.last = k;
      ++result.found;
    } else {
      ++misses;
    }
  }
  return result;
}

}  // namespace vorpa
