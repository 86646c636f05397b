#pragma once
// Names and discovery of the pieces of a set. A Pro set is NAME.000, NAME.001,
// … (at least three digits); a classic set is NAME.0, NAME.1, …

#include <cstdint>
#include <functional>
#include <string>

namespace vorpa {

// number written with at least three digits: 7 → "007", 1000 → "1000".
std::string PieceNumberText(int64_t number);
std::string ProPieceName(const std::string& name, int64_t number);
std::string ClassicPieceName(const std::string& name, int64_t number);

struct ProbeResult {
  int last = 0;   // highest number found (0 when none)
  int found = 0;  // how many numbers were found
};

// Probes numbers 1..999 in order, stopping after the fifth absent number
// (counted in total, not in a row). exists(k) tells whether piece k is there.
ProbeResult ProbePieces(const std::function<bool(int)>& exists);

}  // namespace vorpa
