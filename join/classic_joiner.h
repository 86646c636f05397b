#pragma once

#include <string>

#include "core/job_context.h"
#include "join/join_common.h"

namespace vorpa {

// Joins a classic piece set from its first piece NAME.0 (request.path) into
// the file its header names, next to the pieces or in a folder asked for. A header without its four
// markers in the first 280 bytes, or naming no usable bare file name, is refused with a message.
bool pegavorpaori(const JobContext& jobs, const JoinRequest& request);

}  // namespace vorpa
