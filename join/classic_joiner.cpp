#include "join/classic_joiner.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/utility.h"
#include "join/code_page.h"
#include "join/join_common.h"
#include "join/piece_copy.h"
#include "pieces/classic_header.h"
#include "pieces/piece_set.h"
#include "platform/files/file_queries.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"

namespace vorpa {
namespace {

// The stored name as it may be shown in a message, control bytes masked.
std::string Printable(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return shown;
}

void TellRefused(const JobContext& jobs, const std::string& path, const std::string& reason) {
  jobs.host.MsgBox(jobs.LoadMessage(33) + path + " " + kLineBreak + reason + kLineBreak +
                       kLineBreak + jobs.LoadMessage(24),
                   vbCritical, jobs.LoadMessage(14));
}

struct Header {
  std::string name;  // a bare file name, safe to create in the chosen folder
  int64_t dataOffset = 0;
};

// The header of piece 0, or nullopt once the user was told why it is refused.
std::optional<Header> ReadHeader(const JobContext& jobs, const std::string& path) {
  InputFile in;
  uint8_t bytes[kClassicHeaderWindow];
  int64_t n = -1;
  if (in.Open(path)) n = in.Read(bytes, sizeof bytes);
  if (n < 0) {
    jobs.host.ReportSystemError(path, in.ErrorText());
    return std::nullopt;
  }
  const ClassicHeader header = ParseClassicHeader(bytes, static_cast<size_t>(n));
  if (!header.ok) {
    TellRefused(jobs, path, header.error);
    return std::nullopt;
  }
  // The name comes from the file, not from the user: it may only name a file
  // inside the chosen folder.
  const std::optional<std::string> name = WindowsLatinToUtf8(header.name);
  if (!IsSafeBareName(header.name) || !name) {
    TellRefused(jobs, path,
                header.name.empty() ? "the header names no file"
                                    : "the header names the file \"" + Printable(header.name) +
                                          "\", which cannot be used as a file name");
    return std::nullopt;
  }
  return Header{*name, static_cast<int64_t>(header.dataOffset)};
}

}  // namespace

bool pegavorpaori(const JobContext& jobs, const JoinRequest& request) {
  const std::string& path = request.path;
  Host& host = jobs.host;
  const std::optional<Header> header = ReadHeader(jobs, path);
  if (!header) return false;

  const std::string folder = request.nextToSource ? FolderOf(path) : qdir(jobs);
  if (!request.nextToSource && Trim(folder).empty()) return false;
  const std::string output = JoinPath(folder, header->name);
  // The old file stays until the joined one is whole and takes its place; only
  // the file the user agreed to replace may be replaced.
  StandingFile agreed;
  if (FileExists(output)) {
    agreed = StandingFile(output);
    if (!jobs.ConfirmOverwrite(output)) return false;
  }

  BusyGuard busy(host);
  const std::string base = path.size() >= 2 ? path.substr(0, path.size() - 2) : path;
  const ProbeResult probe =
      ProbePieces([&](int k) { return FileExists(ClassicPieceName(base, k)); });
  std::vector<PieceSource> pieces{{path, header->dataOffset}};
  for (int j = 1; j <= probe.found; ++j) {
    const std::string piece = ClassicPieceName(base, j);
    if (!FileExists(piece)) {
      host.MsgBox(jobs.LoadMessage(10) + " [" + piece + "] " + kLineBreak + jobs.LoadMessage(24),
                  vbCritical, jobs.LoadMessage(14));
      return false;
    }
    pieces.push_back({piece, 0});
  }
  if (JoinPieces(jobs, output, pieces, nullptr, agreed) != JoinOutcome::Joined) return false;

  double full = 100;
  jobs.DrawPercent(full);
  host.MsgBox(jobs.LoadMessage(33) + path + jobs.LoadMessage(57), vbInformation, kFixedTitle);
  return true;
}

}  // namespace vorpa
