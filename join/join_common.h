#pragma once
// Texts and window steps shared by the joiners and the Join button.

#include "core/form1.h"
#include "core/titles.h"

namespace vorpa {

inline constexpr const char* kLineBreak = "\r\n";

// Gives the main panel back to the user once a join has ended.
inline void EnableMainPanel(Form1& form) {
  form.FraMainEnabled = true;
  form.host.StateChanged();
}

}  // namespace vorpa
