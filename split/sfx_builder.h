#pragma once
// The self-extracting form of a pack job: NAME.exe, made of the self-extractor
// stub followed by the zip archive, unchanged (its offsets still count from
// the archive's own start).

#include <string>

#include "core/job_context.h"

namespace vorpa {

// The stub in the component folder, kept with its bytes in reverse order.
std::string SfxStubPath(const JobContext& jobs);
// The pack job offers "Sfx-File" only when the stub is there.
bool HasSfxStub(const JobContext& jobs);

// Removes a self-extractor left at exe by an earlier run, before a split puts
// a new set there. Only one of ours goes, one that starts with the stub: a
// program of the user's that merely shares the name stays.
void DeleteStaleSelfExtractor(const JobContext& jobs, const std::string& exe);

// NAME.zip → NAME.exe: a four-character extension is replaced, ".exe" stays,
// any other name gets ".exe" appended.
std::string SelfExtractorName(const std::string& archive);

// Makes the executable named after archive (SelfExtractorName) from the
// packed archive at source and tells the user, with the count and bytes of
// the packed files; true when it was made. A file already at that name is
// replaced only when the user agrees; otherwise the executable takes the first
// free name NAME (2).exe, … which the message names. The executable appears
// whole (mode 0755) or not at all. Without the stub the user is told that the
// file cannot be found.
bool BuildSelfExtractor(const JobContext& jobs, const std::string& source,
                        const std::string& archive, int32_t count, int64_t bytes);

}  // namespace vorpa
