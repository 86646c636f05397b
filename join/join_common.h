#pragma once
// Texts and window steps shared by the joiners and the Join button.

#include <optional>
#include <string>

#include "core/form1.h"
#include "core/titles.h"

namespace vorpa {

inline constexpr const char* kLineBreak = "\r\n";

// Gives the main panel back to the user once a join has ended.
inline void EnableMainPanel(Form1& form) {
  form.FraMainEnabled = true;
  form.host.StateChanged();
}

// Where an archive's members go: the archive's own folder when "Destino =
// Origen" is ticked (refused with a box when it cannot be written), otherwise a
// folder asked for. Ends with "/"; nullopt when there is none.
std::optional<std::string> ChooseDestination(Form1& form, const std::string& archive);

}  // namespace vorpa
