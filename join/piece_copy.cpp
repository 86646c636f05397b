#include "join/piece_copy.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

#include "core/job_cancel.h"
#include "core/progress_step.h"
#include "core/utility.h"
#include "join/join_common.h"
#include "pieces/adler32.h"
#include "pieces/piece_set.h"
#include "platform/files/file_state.h"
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
  JoinProgress(const JobContext& jobs, std::string item, int64_t estimate)
      : jobs_(jobs), item_(std::move(item)), estimate_(estimate) {}

  // Also where the join stops when the user asks.
  void Show(int64_t done) {
    // An empty first piece gives no estimate; the bar then shows the copy as complete.
    double percent =
        estimate_ > 0 ? std::floor(static_cast<double>(done) / static_cast<double>(estimate_) * 100)
                      : 100;
    jobs_.DrawPercent(percent);
    jobs_.host.ShowItemProgress(item_, done, std::max(estimate_, done));
    StopIfCancelled(jobs_.host);
  }

 private:
  const JobContext& jobs_;
  std::string item_;
  int64_t estimate_;
};

}  // namespace

JoinOutcome JoinPieces(const JobContext& jobs, const std::string& target,
                       const std::vector<PieceSource>& pieces, PieceCheck* check,
                       const StandingFile& replaceable) {
  Host& host = jobs.host;
  const int attributes = FileAttributes(target);
  if (attributes >= 0 && (attributes & kFolderAttribute)) {
    host.ReportSystemError(target, SystemErrorText(EISDIR));
    return JoinOutcome::Failed;
  }
  const int64_t firstLength = pieces.empty() ? 0 : std::max<int64_t>(FileLength(pieces[0].path), 0);
  JoinProgress progress(jobs, FileNameOf(target),
                        firstLength * static_cast<int64_t>(pieces.size()));

  OutputFile out;
  if (!out.Create(target)) {
    host.ReportSystemError(target, out.ErrorText());
    return JoinOutcome::Failed;
  }
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlockSize]);
  RangeCopier copier;
  bool writing = true;
  int64_t outputLength = 0;
  int64_t writtenBack = 0;
  int64_t done = 0;
  int64_t shown = 0;

  // After count more bytes of the joined file: the disk is kept busy on them.
  const auto wrote = [&](int64_t count) {
    outputLength += count;
    if (outputLength - writtenBack >= kWriteBackEvery) {
      out.StartWriteBack();
      writtenBack = outputLength;
      out.WaitForWriteBack(outputLength - kWriteBackLead);
    }
  };
  // After count more bytes of the pieces: the bar moves, and the window
  // answers, within a piece of any size.
  const auto moved = [&](int64_t count) {
    done += count;
    if (done - shown >= kProgressStep) {
      progress.Show(done);
      shown = done;
    }
  };

  for (size_t index = 0; index < pieces.size(); ++index) {
    const PieceSource& piece = pieces[index];
    host.DoEvents();
    InputFile in;
    if (!in.Open(piece.path)) {
      host.ReportSystemError(piece.path, in.ErrorText());
      return JoinOutcome::Failed;
    }
    in.AdviseSequential();
    // Each block is read and summed, then the kernel copies the same bytes
    // from the page cache (or shares their extents). A piece whose stamp
    // cannot vouch for it between the two goes through memory.
    const std::optional<ChangeStamp> stamp = StampOfOpenFile(in.Descriptor());
    const bool inKernel = stamp && stamp->trusted;
    // A piece the check read and found right, and untouched since, is not
    // read again: the kernel copies it, and its stamp stands for its sum.
    const bool vouched = inKernel && check && index < check->stamps.size() &&
                         check->stamps[index] && check->stamps[index]->trusted &&
                         *check->stamps[index] == *stamp;
    PieceChecksum sum;
    int64_t position = 0;
    if (vouched) {
      position = std::clamp<int64_t>(piece.dataOffset, 0, stamp->state.size);
      moved(position);
      // Once the join has failed, the piece is known right without a copy.
      while (writing && position < stamp->state.size) {
        const auto want =
            static_cast<size_t>(std::min<int64_t>(kBlockSize, stamp->state.size - position));
        const int64_t n = copier.KernelCopy(in, position, want, out);
        if (n <= 0) break;  // the rest goes through memory
        position += n;
        wrote(n);
        moved(n);
      }
      if (!writing) moved(stamp->state.size - position);
    }
    while (writing || !vouched) {
      const int64_t n = in.ReadAt(static_cast<uint64_t>(position), buffer.get(), kBlockSize);
      if (n < 0) {
        host.ReportSystemError(piece.path, in.ErrorText());
        return JoinOutcome::Failed;
      }
      if (n == 0) break;
      if (check && !vouched) sum.Add(buffer.get(), static_cast<size_t>(n));
      const int64_t skip = std::clamp<int64_t>(piece.dataOffset - position, 0, n);
      const int64_t at = position + skip;
      position += n;
      if (writing && skip != n) {
        const uint8_t* bytes = buffer.get() + skip;
        const auto count = static_cast<size_t>(n - skip);
        if (!(inKernel ? copier.CopyRead(in, at, bytes, count, out) : out.Write(bytes, count))) {
          host.ReportSystemError(target, out.ErrorText());
          return JoinOutcome::Failed;
        }
        wrote(n - skip);
      }
      moved(n);
    }
    // A piece written to during its copy may have given the joined file bytes
    // that its sum never saw: it counts as bad.
    const bool changed = inKernel && writing && stamp != StampOfOpenFile(in.Descriptor());
    if (check && index < check->expected.size() &&
        ((!vouched && sum.Value() != check->expected[index]) || changed)) {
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
    host.ReportSystemError(target, out.Error() == EEXIST ? jobs.LoadMessage(95) : out.ErrorText());
    return JoinOutcome::Failed;
  }
  SyncFolder(FolderOf(target));
  return JoinOutcome::Joined;
}

bool pegafiles(const JobContext& jobs, const std::string& target, int lastPiece,
               const std::string& stem, PieceCheck* check) {
  const int attributes = FileAttributes(target);
  // What stands there before the question: the file the user agrees to
  // replace, or the hidden file no one is asked about; nothing else.
  const bool file = attributes >= 0 && (attributes & kFileAttribute);
  const StandingFile replaceable = file ? StandingFile(target) : StandingFile();
  // Only a file the folder listing shows is asked about; the old file stays
  // until the new one is whole and takes its place in one rename.
  const bool listed = file && !(attributes & kHiddenAttribute);
  if (listed && !jobs.ConfirmOverwrite(target)) return false;

  std::vector<PieceSource> pieces;
  pieces.reserve(static_cast<size_t>(lastPiece) + 1);
  for (int k = 0; k <= lastPiece; ++k) pieces.push_back({ProPieceName(stem, k), 0});
  double start = 0;
  jobs.DrawPercent(start);
  return JoinPieces(jobs, target, pieces, check, replaceable) == JoinOutcome::Joined;
}

}  // namespace vorpa
