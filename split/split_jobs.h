#pragma once

#include "core/form1.h"

namespace vorpa {

// Runs the prepared list job over Lista1 (JobMode "cortar": pack and split;
// "pack": pack only). True when the job succeeded.
bool cortar_dos_Click(Form1& form);

}  // namespace vorpa
