#pragma once
// The split engine shared by every split job: cuts one file into pieces of
// pieceSize bytes (NAME.000, NAME.001, …) and writes the checksum side file
// NAME.crc. The pieces are written under temporary names and appear under
// their final names only once the whole set, side file included, is on disk.
// Pieces of an earlier run above the new last piece are removed first, up to
// the first missing number, so the new set is whole in its join's eyes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/job_context.h"
#include "platform/files/posix_file.h"

namespace vorpa {

using OutputFileFactory = std::function<std::unique_ptr<OutputFile>()>;

// source: the file to cut; folder: where the pieces go (with or without a
// trailing separator); packed: source is a temporary archive made by the
// caller, which is renamed to NAME.zip when it already fits in one piece. A
// file of that name is replaced only when the user agrees to the overwrite
// question; else the archive takes the first free name NAME (2).zip, … and the
// message says which.
bool SplitFiles(const JobContext& jobs, const std::string& source, int32_t pieceSize,
                const std::string& folder, bool packed);
bool SplitFiles(const JobContext& jobs, const std::string& source, int32_t pieceSize,
                const std::string& folder, bool packed, const OutputFileFactory& outputs);

// Puts a written set under its names: every piece is flushed to the disk, the
// side file NAME.crc is written, earlier pieces above the new last one are
// removed, then the pieces take their names from the last one down, piece 000
// last. name: the set's name (folder/NAME). pieces: ended (OutputFile::Close),
// not yet committed; checksums: one per piece. false once a failure was told.
bool PublishPieceSet(const JobContext& jobs, const std::string& name,
                     std::vector<std::unique_ptr<OutputFile>>& pieces,
                     const std::vector<int32_t>& checksums);

// Gives a packed archive that fits in one piece the name as: 0, or the errno
// value (EEXIST when something stands there and replace is Replace::kNo).
using KeepWhole = std::function<int(const std::string& as, Replace replace)>;

// The archive of the set name (NAME_kel) becomes NAME.zip. A file already
// there is replaced only when the user agrees; otherwise, and when something
// other than a file stands there, the archive takes the first free name
// NAME (2).zip, NAME (3).zip, … which the message then names.
bool KeepsWholeArchive(const JobContext& jobs, const std::string& name, const KeepWhole& keep);

// "report.doc.zip" numbered 2 → "report.doc (2).zip" (the last four
// characters, ".zip" or ".exe", stay at the end): the names an archive or a
// self-extractor takes when its own is held by a file the user keeps.
std::string NumberedName(const std::string& name, int number);

}  // namespace vorpa
