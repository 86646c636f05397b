#include "join/piece_copy.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <span>

#include "core/progress_step.h"
#include "core/utility.h"
#include "join/join_common.h"
#include "pieces/adler32.h"
#include "pieces/piece_set.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "platform/files/range_copy.h"

namespace vorpa {
namespace {

// Pieces are streamed through one small buffer whatever their size, so memory
// stays flat for sets cut into pieces of hundreds of megabytes.
constexpr size_t kBlockSize = size_t{1} << 20;
// Write-back is started every few blocks so the disk works while we copy and
// the final flush before the rename finds little left to do.
constexpr int64_t kWriteBackEvery = 4 * int64_t{kBlockSize};

class JoinProgress {
 public:
  JoinProgress(Form1& form, int64_t estimate) : form_(form), estimate_(estimate) {}

  void Show(int64_t done) {
    // An empty first piece gives no estimate; the bar then shows the copy as complete.
    double percent =
        estimate_ > 0 ? std::floor(static_cast<double>(done) / static_cast<double>(estimate_) * 100)
                      : 100;
    form_.DrawPercent(percent);
  }

 private:
  Form1& form_;
  int64_t estimate_;
};

}  // namespace

JoinOutcome JoinPieces(Form1& form, const std::string& target,
                       const std::vector<PieceSource>& pieces, PieceCheck* check,
                       const StandingFile& replaceable) {
  Host& host = form.host;
  const int attributes = FileAttributes(target);
  if (attributes >= 0 && (attributes & kFolderAttribute)) {
    host.ReportSystemError(target, SystemErrorText(EISDIR));
    return JoinOutcome::Failed;
  }
  const int64_t firstLength = pieces.empty() ? 0 : std::max<int64_t>(FileLength(pieces[0].path), 0);
  JoinProgress progress(form, firstLength * static_cast<int64_t>(pieces.size()));

  OutputFile out;
  if (!out.Create(target)) {
    host.ReportSystemError(target, out.ErrorText());
    return JoinOutcome::Failed;
  }
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlockSize]);
  const std::span<uint8_t> block(buffer.get(), kBlockSize);
  // The joined bytes are summed as they stand in the joined file, read back
  // from the page cache: a piece rewritten at any moment of the copy cannot
  // put bytes in it that no checksum saw.
  InputFile written;
  if (check && !written.Open(out.ReachPath())) {
    host.ReportSystemError(target, written.ErrorText());
    return JoinOutcome::Failed;
  }
  RangeCopier copier;
  bool writing = true;
  int64_t outputLength = 0;
  int64_t writtenBack = 0;
  int64_t done = 0;
  int64_t shown = 0;
  const auto fail = [&](const std::string& file, const std::string& reason) {
    host.ReportSystemError(file, reason);
    return JoinOutcome::Failed;
  };

  for (size_t index = 0; index < pieces.size(); ++index) {
    const PieceSource& piece = pieces[index];
    host.DoEvents();
    InputFile in;
    if (!in.Open(piece.path)) return fail(piece.path, in.ErrorText());
    in.AdviseSequential();
    PieceChecksum sum;
    int64_t position = 0;
    for (;;) {
      // Bytes before the data, and every byte once the join has failed, are
      // only summed; the rest is copied.
      const bool copy = writing && position >= piece.dataOffset;
      int64_t n = 0;
      if (copy) {
        const RangeCopier::Step step = copier.CopyNext(in, position, out, block);
        if (step.failed == RangeCopier::Failed::kReading) return fail(piece.path, in.ErrorText());
        if (step.failed == RangeCopier::Failed::kWriting) return fail(target, out.ErrorText());
        n = step.bytes;
        if (check && n > 0 && !step.inBuffer) {
          if (written.ReadAt(static_cast<uint64_t>(outputLength), buffer.get(),
                             static_cast<size_t>(n)) != n) {
            return fail(target, SystemErrorText(written.Error() != 0 ? written.Error() : EIO));
          }
        }
        outputLength += n;
      } else {
        const size_t want =
            writing
                ? static_cast<size_t>(std::min<int64_t>(kBlockSize, piece.dataOffset - position))
                : kBlockSize;
        n = in.ReadAt(static_cast<uint64_t>(position), buffer.get(), want);
        if (n < 0) return fail(piece.path, in.ErrorText());
      }
      if (n == 0) break;
      if (check) sum.Add(buffer.get(), static_cast<size_t>(n));
      position += n;
      done += n;
      if (outputLength - writtenBack >= kWriteBackEvery) {
        out.StartWriteBack();
        writtenBack = outputLength;
        out.WaitForWriteBack(outputLength - kWriteBackLead);
      }
      // The bar moves, and the window answers, within a piece of any size.
      if (done - shown >= kProgressStep) {
        progress.Show(done);
        shown = done;
      }
    }
    if (check && index < check->expected.size() && sum.Value() != check->expected[index]) {
      check->bad.push_back(static_cast<int>(index));
      // The result can no longer be trusted; the remaining pieces are still
      // summed so that every bad one is named.
      writing = false;
      out.Discard();
    }
    progress.Show(done);
    shown = done;
  }
  if (!writing) return JoinOutcome::BadChecksum;
  if (!out.Finish() || !out.CommitReplacingOnly(replaceable)) {
    host.ReportSystemError(target, out.Error() == EEXIST ? form.LoadMessage(95) : out.ErrorText());
    return JoinOutcome::Failed;
  }
  SyncFolder(FolderOf(target));
  return JoinOutcome::Joined;
}

bool pegafiles(Form1& form, const std::string& target, int lastPiece, const std::string& stem,
               PieceCheck* check) {
  const int attributes = FileAttributes(target);
  // What stands there before the question: the file the user agrees to
  // replace, or the hidden file no one is asked about; nothing else.
  const bool file = attributes >= 0 && (attributes & kFileAttribute);
  const StandingFile replaceable = file ? StandingFile(target) : StandingFile();
  // Only a file the folder listing shows is asked about; the old file stays
  // until the new one is whole and takes its place in one rename.
  const bool listed = file && !(attributes & kHiddenAttribute);
  if (listed && !form.ConfirmOverwrite(target)) return false;

  std::vector<PieceSource> pieces;
  pieces.reserve(static_cast<size_t>(lastPiece) + 1);
  for (int k = 0; k <= lastPiece; ++k) pieces.push_back({ProPieceName(stem, k), 0});
  double start = 0;
  form.DrawPercent(start);
  return JoinPieces(form, target, pieces, check, replaceable) == JoinOutcome::Joined;
}

}  // namespace vorpa
