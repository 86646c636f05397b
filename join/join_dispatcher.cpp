#include "join/join_dispatcher.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/utility.h"
#include "join/classic_joiner.h"
#include "join/join_common.h"
#include "join/pro_joiner.h"
#include "join/rar_joiner.h"
#include "join/zip_joiner.h"
#include "pieces/piece_set.h"
#include "platform/files/file_queries.h"

namespace vorpa {
namespace {

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool RunJoiner(const JobContext& jobs, const JoinRequest& request) {
  const std::string& path = request.path;
  if (EndsWith(path, ".0")) return pegavorpaori(jobs, request);
  if (EndsWith(path, ".000")) return PegarVorpaPro(jobs, request);
  const std::string lower = ToLower(path);
  if (EndsWith(lower, ".zip")) return PegarZip(jobs, request).whole;
  if (EndsWith(lower, ".rar")) return PegarRar(jobs, request);
  // Told, or the Join button would seem to do nothing at all.
  jobs.host.MsgBox(path + "\r\n\r\n" + jobs.WindowText(window_text::NotJoinable), vbInformation,
                   jobs.LoadMessage(43));
  return false;
}

// Size and modification time identify a file well enough to tell a piece left
// as it was from a file the join wrote under the same name.
bool Identify(const std::string& path, int64_t& size, int64_t& modified) {
  std::error_code error;
  const auto length = std::filesystem::file_size(path, error);
  if (error) return false;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return false;
  size = static_cast<int64_t>(length);
  modified = static_cast<int64_t>(time.time_since_epoch().count());
  return true;
}

bool JoinByEnding(const JobContext& jobs, const JoinRequest& request) {
  try {
    return RunJoiner(jobs, request);
  } catch (const std::exception& error) {
    jobs.host.MsgBox(error.what(), vbInformation, jobs.LoadMessage(43));
    return false;
  }
}

// The pieces prefix001, prefix002, … (prefix ending with the path's last "."),
// probed as the joiners probe, noted before the join; only those the join left
// as they were are deleted after it, so nothing the join wrote under such a
// name is lost.
class PieceCleanup {
 public:
  explicit PieceCleanup(const std::string& path);
  void Run() const;

 private:
  struct Seen {
    std::string path;
    int64_t size;
    int64_t modified;
  };
  std::vector<Seen> seen_;
};

PieceCleanup::PieceCleanup(const std::string& path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return;
  const std::string prefix = path.substr(0, dot);
  ProbePieces([&](int k) {
    Seen piece{ProPieceName(prefix, k), 0, 0};
    if (!FileExists(piece.path) || !Identify(piece.path, piece.size, piece.modified)) return false;
    seen_.push_back(std::move(piece));
    return true;
  });
}

void PieceCleanup::Run() const {
  for (const Seen& piece : seen_) {
    Seen now{piece.path, 0, 0};
    if (!Identify(piece.path, now.size, now.modified)) continue;
    if (now.size == piece.size && now.modified == piece.modified) DeleteIfExists(piece.path);
  }
}

}  // namespace

JoinedFile JoinChosenFile(const JobContext& jobs, bool nextToSource) {
  JoinedFile joined;
  joined.path = TrimAtNull(
      jobs.host.OpenFileDialog(kJoinFilter, jobs.LoadMessage(46)).value_or(std::string()));
  if (joined.path.empty()) return joined;
  const PieceCleanup cleanup(joined.path);
  joined.done = JoinByEnding(jobs, {joined.path, nextToSource});
  if (joined.done) cleanup.Run();
  return joined;
}

void pegar_Click(Form1& form) {
  form.FraMainEnabled = false;
  form.host.StateChanged();
  JoinChosenFile(form.Jobs(), form.CheckDest.checked);
  form.FraMainEnabled = true;
  form.host.StateChanged();
}

}  // namespace vorpa
