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

bool RunJoiner(Form1& form, const std::string& path) {
  if (EndsWith(path, ".0")) return pegavorpaori(form, path);
  if (EndsWith(path, ".000")) return PegarVorpaPro(form, path);
  const std::string lower = ToLower(path);
  if (EndsWith(lower, ".zip")) return PegarZip(form, path);
  if (EndsWith(lower, ".rar")) return PegarRar(form, path);
  // Told, or the Join button would seem to do nothing at all.
  form.host.MsgBox(path + "\r\n\r\n" + form.WindowText(window_text::NotJoinable), vbInformation,
                   form.LoadMessage(43));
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

bool JoinByEnding(Form1& form, const std::string& path) {
  try {
    return RunJoiner(form, path);
  } catch (const std::exception& error) {
    form.host.MsgBox(error.what(), vbInformation, form.LoadMessage(43));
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

void pegar_Click(Form1& form) {
  form.FraMainEnabled = false;
  form.host.StateChanged();
  form.CurrentFile = TrimAtNull(
      form.host.OpenFileDialog(kJoinFilter, form.LoadMessage(46)).value_or(std::string()));
  if (!form.CurrentFile.empty()) {
    const std::string path = form.CurrentFile;
    const PieceCleanup cleanup(path);
    if (JoinByEnding(form, path)) cleanup.Run();
  }
  EnableMainPanel(form);
}

}  // namespace vorpa
