#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/form1.h"
#include "core/job_outcome.h"

namespace vorpa {

// Splits one file into a Pro set. An empty path asks for the file; a path
// handed over on the command line asks for the piece size and packs first.
// Throws EndAtOnce when that size answer is unusable. True only when the
// split succeeded.
bool CortaONE(Form1& form, std::string& path);

// The piece size answer of the command line, in bytes; nullopt for a cancel or
// an empty, non-numeric, non-positive answer or one of 2048 MB and more, which
// does not fit a piece size: the program then ends at once.
std::optional<int32_t> AskPieceSize(Form1& form, const std::string& title);

}  // namespace vorpa
