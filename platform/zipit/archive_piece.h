#pragma once
// One piece of an archive cut into pieces, as it was when it was checked.

#include <string>

#include "platform/files/file_state.h"

namespace vorpa::zipformat {

struct ArchivePiece {
  std::string path;
  FileState state;  // its size places the next piece
};

}  // namespace vorpa::zipformat
