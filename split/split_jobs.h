#pragma once

#include "core/form1.h"
#include "core/job_outcome.h"

namespace vorpa {

// Prepares the several-files job: the work list shows (expanded window), the
// options panel is disabled, Compress is ticked and locked.
void cortavarios_Click(Form1& form);
// Prepares the pack-only job: the main frame is disabled, Compress is ticked
// and locked, the window expands; with the self-extractor stub in the
// component folder, Sfx-File takes Compress's place.
void pack_Click(Form1& form);

// The folder job: asks for a folder, packs its whole tree into one archive
// named after it and cuts that into the destination asked for. True when the
// job succeeded.
bool cortafolder_Click(Form1& form);

// Runs the prepared list job over Lista1 (JobMode "cortar": pack and split;
// "pack": pack only). True when the job succeeded. Throws EndAtOnce when no
// name is given for the archive of a split.
bool cortar_dos_Click(Form1& form);

}  // namespace vorpa
