#pragma once
// The work list of the several-files jobs: how files get into Lista1, how they
// leave it, and the totals under it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/form1.h"

namespace vorpa {

// The bytes of the listed files; a file gone counts 0.
int64_t ListedBytes(const std::vector<std::string>& list);

// lbl_cuantos and lbl_size after a change of Lista1.
void RefreshTotals(Form1& form);

// +Files: one file from the open dialog, appended unless already listed
// (exact comparison). Compress is ticked and locked.
void morefiles_Click(Form1& form);
// +Dirs: every file below the chosen folder, each appended unless already
// listed (exact comparison). Compress is ticked and locked.
void moredirs_Click(Form1& form);

// Appends every file below folder, breadth first; with check, only the ones
// not listed yet (exact comparison).
void AddFolderTree(Form1& form, const std::string& folder, bool check);

// Files and folders dropped on the list, in their order. A file is appended,
// and a folder's whole tree, unless the path is already listed (exact
// comparison); paths are stored as given.
void Lista1_OLEDragDrop(Form1& form, const std::vector<std::string>& paths);

// Removes the entry at selected, if there is one (-1: none).
void Lista1_DblClick(Form1& form, int selected);

}  // namespace vorpa
