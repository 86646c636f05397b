#pragma once

#include "core/form1.h"
#include "core/job_outcome.h"

namespace vorpa {

// Runs the prepared list job over Lista1 (JobMode "cortar": pack and split;
// "pack": pack only). True when the job succeeded. Throws EndAtOnce when no
// name is given for the archive of a split.
bool cortar_dos_Click(Form1& form);

}  // namespace vorpa
