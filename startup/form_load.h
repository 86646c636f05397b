#pragma once
// The start of the program. Form_Load prepares Form1 (language, captions,
// piece size); without paths the window opens for interactive use, with paths
// exactly one job runs and the program quits.

#include <string>
#include <vector>

#include "core/form1.h"

namespace vorpa {

struct StartOutcome {
  bool interactive = false;  // no paths: show the window
  int status = 0;            // exit status of the job: 0 done, 1 refused, failed or cancelled
  bool endedAtOnce = false;  // the job ended the program without the normal quit
};

// paths: the command-line arguments, each one whole path.
StartOutcome Form_Load(Form1& form, const std::vector<std::string>& paths);

// The one-argument rules and the several-arguments rule; true when the job
// succeeded.
bool DispatchOne(Form1& form, const std::string& entry);
bool DispatchSeveral(Form1& form, const std::vector<std::string>& entries);

// Every file of folder and its subfolders (FilesBelow), appended to Lista1
// without a duplicate check; the folder queue Lista2 is left empty.
void AddFolderTree(Form1& form, const std::string& folder);

}  // namespace vorpa
