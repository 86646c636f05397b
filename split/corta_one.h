#pragma once

#include <string>

#include "core/form1.h"

namespace vorpa {

// Splits one file into a Pro set. An empty path asks for the file; a path
// handed over on the command line asks for the piece size and packs first.
// Throws EndAtOnce when that size answer is unusable. True only when the
// split succeeded.
bool CortaONE(Form1& form, std::string& path);

// The piece size answer of the command line, in bytes; throws EndAtOnce for an
// empty, non-numeric, non-positive answer or one of 2048 MB and more, which
// does not fit a piece size.
int32_t AskPieceSize(Form1& form, const std::string& title);

}  // namespace vorpa
