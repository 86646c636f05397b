#pragma once
// The start of the program. Form_Load prepares Form1 (language, captions,
// piece size); without paths the window opens for interactive use, with paths
// exactly one job runs and the program quits.

#include <string>
#include <vector>

#include "core/form1.h"
#include "core/job_outcome.h"

namespace vorpa {

struct StartOutcome : JobOutcome {
  bool interactive = false;  // no paths: show the window
};

// The command-line text as the first box shows it: the paths joined by spaces,
// trimmed and lower-cased. Empty text means no paths: the interactive start.
std::string ShownPaths(const std::vector<std::string>& paths);

// paths: the command-line arguments, each one whole path.
StartOutcome Form_Load(Form1& form, const std::vector<std::string>& paths);

// The one-argument rules (entry: the path's long form) and the several-paths
// rule: every folder adds its files and every file itself to the list, in
// order; any other path is left out, and the job names it with its reason.
JobOutcome DispatchOne(Form1& form, const std::string& entry);
JobOutcome DispatchSeveral(Form1& form, const std::vector<std::string>& paths);

}  // namespace vorpa
