#pragma once
// Joining a chosen file: asks for one file, picks the joiner by the file's ending
// (".0" classic set, ".000" Pro set, ".zip", ".rar"), and after a successful
// join removes the numbered pieces 001 onwards that lie next to the chosen
// file. An error raised inside a join is shown under the "Troubles" title.

#include <string>

#include "core/form1.h"

namespace vorpa {

inline constexpr const char* kJoinFilter =
    "Vorpa Pro [*.000]|*.000|Vorpa Classic[*.0]|*.0|Zip File[*.zip]|*.Zip|Rar File [*.rar]|*.rar";

struct JoinedFile {
  std::string path;  // the file chosen; empty when none was
  bool done = false;
};

// The join job: asks for one file and joins it by its ending, next to it
// (nextToSource) or in a folder asked for.
JoinedFile JoinChosenFile(const JobContext& jobs, bool nextToSource);

// The Join button: the main panel stays disabled while the join runs.
void pegar_Click(Form1& form);

}  // namespace vorpa
