#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/form1.h"
#include "core/job_context.h"

namespace vorpa {

struct SplitOneRequest {
  std::string path;  // the file to split; empty: asked for with the open dialog
  int32_t pieceSize = 0;
  bool pack = false;          // "Compress": packed into an archive, which is cut
  bool nextToSource = false;  // "Destino = Origen": the pieces go next to the file
};

struct SplitOneOutcome {
  bool done = false;
  std::string file;    // the file split; empty when none was chosen
  std::string folder;  // where the pieces went; empty when none was settled
};

// Splits one file into a Pro set in the folder the request's rule gives (asked
// for with qdir unless nextToSource), and tells the user how it ended.
SplitOneOutcome CortaONE(const JobContext& jobs, const SplitOneRequest& request);

// The window's split of one file: the options panel is disabled while it runs,
// and goes back out of view, enabled, when it ends. True only when the split
// succeeded.
bool Cortauno_Click(Form1& form);

// The piece size answer of the command line, in bytes; nullopt for a cancel or
// an empty, non-numeric, non-positive answer or one of 2048 MB and more, which
// does not fit a piece size: the program then ends at once.
std::optional<int32_t> AskPieceSize(const JobContext& jobs, const std::string& title);

}  // namespace vorpa
