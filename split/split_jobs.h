#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/form1.h"
#include "core/job_context.h"
#include "core/job_outcome.h"

namespace vorpa {

// The list job: the listed files packed into one archive, which is then cut
// into a Pro set or, packed only, kept as a zip archive or made into a
// self-extractor.
struct ListJobRequest {
  std::vector<std::string> files;
  std::vector<LeftOut> leftOut;  // named for the list but not listed, told at the end
  bool packOnly = false;         // JobMode "pack"
  bool selfExtractor = false;    // "Sfx-File", for a pack-only job
  int32_t pieceSize = 0;
  bool nextToSource = false;  // "Destino = Origen": next to the files when they share a folder
};

struct ListJobOutcome {
  bool done = false;
  std::string archive;  // the archive's name, or the set's (NAME_kel); empty when none was settled
  int32_t packed = 0;   // files that went into the archive
  std::vector<LeftOut> leftOut;  // every file that did not, with its reason, as told
};

// Runs the list job and tells the user how it ended. Throws EndAtOnce when no
// name is given for the archive of a split of several files.
ListJobOutcome RunListJob(const JobContext& jobs, const ListJobRequest& request);

// The folder job on files gathered from folder: packed into one archive named
// after the folder and cut into a destination asked for.
struct FolderJobRequest {
  std::string folder;
  std::vector<std::string> files;
  std::vector<LeftOut> leftOut;  // what the gathering could not read
  int32_t pieceSize = 0;
};

struct FolderJobOutcome {
  bool done = false;
  std::string destination;       // where the pieces went; empty when none was settled
  std::vector<LeftOut> leftOut;  // every file not packed, with its reason, as told
};

FolderJobOutcome RunFolderJob(const JobContext& jobs, const FolderJobRequest& request);

// Prepares the several-files job: the work list shows (expanded window), the
// options panel is disabled, Compress is ticked and locked.
void cortavarios_Click(Form1& form);
// Prepares the pack-only job: the main frame is disabled, Compress is ticked
// and locked, the window expands; with the self-extractor stub in the
// component folder, Sfx-File takes Compress's place.
void pack_Click(Form1& form);

// The folder job from the window: asks for a folder and gathers its whole tree
// into the work list, runs RunFolderJob on it, and empties the list again.
// True when the job succeeded.
bool cortafolder_Click(Form1& form);

// The go button: runs the prepared list job over Lista1 (JobMode "cortar":
// pack and split; "pack": pack only), then puts the window back in its start
// state. True when the job succeeded. Throws EndAtOnce as RunListJob does.
bool cortar_dos_Click(Form1& form);

}  // namespace vorpa
