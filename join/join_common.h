#pragma once
// What every joiner is given, and the texts and steps they share.

#include <optional>
#include <string>

#include "core/job_context.h"
#include "core/titles.h"

namespace vorpa {

inline constexpr const char* kLineBreak = "\r\n";

// One join: the file chosen (a first piece or an archive) and where its result
// goes.
struct JoinRequest {
  std::string path;
  // "Destino = Origen": next to the chosen file, instead of a folder asked for.
  bool nextToSource = false;
};

// Where an archive's members go: the archive's own folder when nextToSource
// (refused with a box when it cannot be written), otherwise a folder asked
// for. Ends with "/"; nullopt when there is none.
std::optional<std::string> ChooseDestination(const JobContext& jobs, const JoinRequest& request);

}  // namespace vorpa
