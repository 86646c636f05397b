#pragma once

#include <string>

#include "core/job_context.h"
#include "join/join_common.h"

namespace vorpa {

// Joins a Pro piece set from its first piece NAME.000, verifying every piece
// against NAME.crc when it exists; a packed set (NAME ending in _kel, any case)
// is extracted where the joined archive would go, read in place from its
// pieces: the archive itself is never written. Every
// refusal is told to the user; errors of the zip component propagate as
// vorpazip::ComponentError.
bool PegarVorpaPro(const JobContext& jobs, const JoinRequest& request);

}  // namespace vorpa
