#pragma once
// Packing a job's files through the zip component, and telling the user which
// of them stayed out of the archive.

#include <cstdint>
#include <string>
#include <vector>

#include "core/job_context.h"
#include "split/split_files.h"

namespace vorpa {

struct Packing {
  int32_t added = 0;             // files now in the archive
  std::string error;             // an error raised beneath the component
  int writeError = 0;            // errno: the archive could not be written
  std::vector<LeftOut> leftOut;  // files named but not packed
  bool made() const { return added > 0; }
};

// Packs files into the archive at path. working: path is a working archive's
// (not waited on to reach the disk, and the component lets go of its path
// afterwards, as it lives no longer than the job).
Packing PackFiles(const JobContext& jobs, const std::vector<std::string>& files,
                  const std::string& path, bool working);

// Packs files into the archive name (folder/NAME_kel) written straight into
// the pieces of pieceSize bytes of its set in folder, NAME_kel.000, .001, … with NAME_kel.crc,
// which appear as SplitFiles makes them; an archive that fits in one piece
// becomes NAME.zip instead. Nothing is ever made under name, so a user's file
// there stays, and a failed or killed run leaves nothing. packing tells what
// the packing did; with tellError, an error raised beneath the component is
// shown at once (under " Troubles !"), else it is left to the caller.
// outputs makes each piece's file.
bool PackAndCut(const JobContext& jobs, const std::vector<std::string>& files, int32_t pieceSize,
                const std::string& name, const std::string& folder, Packing& packing,
                bool tellError);
bool PackAndCut(const JobContext& jobs, const std::vector<std::string>& files, int32_t pieceSize,
                const std::string& name, const std::string& folder, Packing& packing,
                bool tellError, const OutputFileFactory& outputs);

// Tells why the archive could not be written, as the system says it, under
// its name; nothing when it could.
void TellWriteError(const JobContext& jobs, const Packing& packing, const std::string& archive);

// Tells, in one box, how many files were left out and the first one's path and
// reason. true when none was.
bool TellLeftOut(const JobContext& jobs, const std::vector<LeftOut>& leftOut);

}  // namespace vorpa
