#pragma once
// The Join button: asks for one file, picks the joiner by the file's ending
// (".0" classic set, ".000" Pro set, ".zip", ".rar"), and after a successful
// join removes the numbered pieces 001 onwards that lie next to the chosen
// file. An error raised inside a join is shown under the "Troubles" title.

#include "core/form1.h"

namespace vorpa {

inline constexpr const char* kJoinFilter =
    "Vorpa Pro [*.000]|*.000|Vorpa Classic[*.0]|*.0|Zip File[*.zip]|*.Zip|Rar File [*.rar]|*.rar";

void pegar_Click(Form1& form);

}  // namespace vorpa
