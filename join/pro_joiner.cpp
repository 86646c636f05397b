#include "join/pro_joiner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "core/job_cancel.h"
#include "core/progress_step.h"
#include "core/utility.h"
#include "join/join_common.h"
#include "join/piece_copy.h"
#include "join/zip_report.h"
#include "pieces/adler32.h"
#include "pieces/piece_set.h"
#include "pieces/side_file.h"
#include "platform/files/file_queries.h"
#include "platform/files/file_state.h"
#include "platform/files/path_names.h"
#include "platform/files/posix_file.h"
#include "platform/zipit/archive_piece.h"
#include "platform/zipit/zipit.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {
namespace {

constexpr const char* kPackedMarker = "_kel";
// The zip engine and the zip component, looked for in the component folder.
// The engine under the name it is opened by, and the component.
constexpr const char* kZipKit[] = {zipit::kLibraryName, "libVorpaZip.so"};

bool EndsWithPackedMarker(const std::string& name) {
  return name.size() >= 4 && ToLower(name.substr(name.size() - 4)) == kPackedMarker;
}

bool ZipKitPresent(const Form1& form) {
  // The folder is used as given: lower-casing it would miss it on a
  // case-sensitive file system.
  for (const char* file : kZipKit) {
    if (!FileExists(JoinPath(form.systemFolder, file))) return false;
  }
  return true;
}

void TellMissingPiece(Form1& form, const std::string& piece) {
  form.host.MsgBox(form.LoadMessage(10) + " " + piece + " " + kLineBreak + form.LoadMessage(24),
                   vbCritical, form.LoadMessage(14));
}

void TellCancelled(Form1& form) {
  form.host.MsgBox(form.LoadMessage(14) + kLineBreak + form.LoadMessage(24), vbCritical,
                   kFixedTitle);
}

// One box per bad piece, in piece order.
void TellEachBadPiece(Form1& form, const std::vector<int>& bad) {
  for (const int piece : bad) {
    form.host.MsgBox("El archivo  " + PieceNumberText(piece) + "  tiene mal CRC !", vbExclamation,
                     kFixedTitle);
  }
}

// One box per bad piece, then the join is called off.
void TellBadPieces(Form1& form, const std::vector<int>& bad) {
  TellEachBadPiece(form, bad);
  if (!bad.empty()) TellCancelled(form);
}

// The checksums the pieces must have, or false after telling the user why the
// side file cannot be used. An absent side file means an unverified join. The
// count is compared with the set before anything else of the file is judged.
bool LoadChecksums(Form1& form, const std::string& sideFile, int last, PieceCheck& check,
                   bool& verify) {
  verify = FileExists(sideFile);
  if (!verify) return true;
  const SideFileResult side = ReadSideFile(sideFile);
  if (side.hasCount && side.file.lastPiece != last) {
    form.host.MsgBox(form.LoadMessage(89) + " errado" + " hay " + std::to_string(last) +
                         " , deben haber " + std::to_string(side.file.lastPiece),
                     vbCritical, kFixedTitle);
    return false;
  }
  if (!side.ok) {
    form.host.ReportSystemError(sideFile, side.error);
    TellCancelled(form);
    return false;
  }
  check.expected = side.file.checksums;
  return true;
}

// Sums every piece and names each one that differs from the side file, before
// the user is asked anything: a damaged set is told as damaged even to a user
// who would have cancelled the destination question. Each piece's state is
// kept as it was summed, so that a later read can tell a piece changed since.
bool VerifyPieces(Form1& form, const std::string& stem, int last, const PieceCheck& check,
                  std::vector<zipformat::ArchivePiece>& pieces) {
  BusyGuard busy(form.host);
  std::vector<int> bad;
  for (int k = 0; k <= last; ++k) {
    const std::string piece = ProPieceName(stem, k);
    // The bar moves, and the window answers, within a piece of any size.
    const int64_t length = FileLength(piece);
    int64_t shown = 0;
    const ChecksumResult sum = AdlerFromFile(piece, [&](int64_t read) {
      if (read - shown < kProgressStep || length <= 0) return;
      shown = read;
      const double inPiece = std::min(1.0, static_cast<double>(read) / static_cast<double>(length));
      form.ShowPercent(std::floor(100.0 * (k + inPiece) / (last + 1)));
      form.host.ShowItemProgress(FileNameOf(piece), read, length);
      StopIfCancelled(form.host);
    });
    if (!sum.ok) {
      form.host.ReportSystemError(piece, sum.error);
      return false;
    }
    pieces.push_back({piece, sum.state});
    if (sum.value != check.expected[static_cast<size_t>(k)]) bad.push_back(k);
    form.ShowPercent(std::floor(100.0 * (k + 1) / (last + 1)));
    StopIfCancelled(form.host);
  }
  form.ShowPercent(100);
  TellBadPieces(form, bad);
  return bad.empty();
}

// TARGET: next to the pieces, or in a writable folder the user picks; empty
// when the user gives up.
std::string ChooseTarget(Form1& form, const std::string& stem) {
  if (form.CheckDest.checked) return stem;
  for (;;) {
    const std::string folder =
        form.host.BrowseForFolder(form.LoadMessage(20)).value_or(std::string());
    if (Trim(folder).empty()) return {};
    if (IsWritableFolder(folder)) return JoinPath(folder, FileNameOf(stem));
    const auto answer =
        form.host.MsgBox(form.LoadMessage(48) + kLineBreak + kLineBreak + form.LoadMessage(3),
                         vbYesNoQuestionNoDefault, kFixedTitle);
    if (answer != BoxAnswer::No) return {};
  }
}

bool Refuse(Form1& form) {
  EnableMainPanel(form);
  return false;
}

// The pieces of a set that no side file vouches for, as they are now.
bool TakePieces(Form1& form, const std::string& stem, int last,
                std::vector<zipformat::ArchivePiece>& pieces) {
  for (int k = 0; k <= last; ++k) {
    const std::string piece = ProPieceName(stem, k);
    const auto state = StateOfPath(piece);
    if (!state) {
      form.host.ReportSystemError(piece, SystemErrorText(errno));
      return false;
    }
    pieces.push_back({piece, *state});
  }
  return true;
}

// The pieces still there but no longer as they were when they were checked.
std::vector<int> ChangedPieces(const std::vector<zipformat::ArchivePiece>& pieces) {
  std::vector<int> changed;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const auto state = StateOfPath(pieces[k].path);
    if (state && *state != pieces[k].state) changed.push_back(static_cast<int>(k));
  }
  return changed;
}

// Extracts the packed set's archive, read in place from its pieces, into the
// folder of target (the name the joined archive would have).
bool ExtractPackedSet(Form1& form, const std::string& target,
                      std::vector<zipformat::ArchivePiece> pieces) {
  BusyGuard busy(form.host);
  int32_t count = 0;
  try {
    // The component reads the pieces only while this job runs.
    struct Release {
      vorpazip::ZipUnzip& zip;
      ~Release() { zip.SetPieces({}); }
    } release{form.vbZip};
    form.vbZip.SetPieces(pieces);
    form.vbZip.SetFilename(target);
    count = form.vbZip.Extract(vorpazip::zipDefault, false, true, FolderOf(target));
  } catch (const vorpazip::ComponentError&) {
    // The archive could not be listed from its pieces: one that changed since
    // its check is told as a bad piece, and the join called off, as when
    // it is found by the check.
    const std::vector<int> changed = ChangedPieces(pieces);
    if (changed.empty()) throw;
    TellBadPieces(form, changed);
    return Refuse(form);
  }
  StopIfCancelled(form.host, count);
  double zero = 0;
  form.DrawPercent(zero);
  // A piece refused for having changed since its check left members out:
  // it is named as a piece whose checksum no longer holds.
  if (count == 0 || !form.vbZip.Skipped().empty() || form.vbZip.Damaged()) {
    TellEachBadPiece(form, ChangedPieces(pieces));
  }
  const bool whole = TellZipExtraction(form, target, count);
  EnableMainPanel(form);
  return whole;
}

}  // namespace

bool PegarVorpaPro(Form1& form, const std::string& path) {
  Host& host = form.host;
  const std::string stem = path.size() >= 4 ? path.substr(0, path.size() - 4) : path;
  if (EndsWithPackedMarker(stem) && !ZipKitPresent(form)) {
    host.MsgBox(form.LoadMessage(47) + kLineBreak + kLineBreak + form.LoadMessage(36), vbCritical,
                kFixedTitle);
    return Refuse(form);
  }
  // The first piece is never probed, and a typed name may not exist.
  if (!FileExists(path)) {
    TellMissingPiece(form, path);
    return false;
  }

  const ProbeResult probe = ProbePieces([&](int k) { return FileExists(ProPieceName(stem, k)); });
  const int last = probe.last;
  for (int k = 1; k <= last; ++k) {
    const std::string piece = ProPieceName(stem, k);
    if (!FileExists(piece)) {
      TellMissingPiece(form, piece);
      return false;
    }
  }

  PieceCheck check;
  bool verify = false;
  const std::string sideFile = path.substr(0, path.size() - 3) + "crc";
  if (!LoadChecksums(form, sideFile, last, check, verify)) return false;
  std::vector<zipformat::ArchivePiece> pieces;
  if (verify && !VerifyPieces(form, stem, last, check, pieces)) return Refuse(form);

  const std::string target = ChooseTarget(form, stem);
  if (target.empty()) return Refuse(form);
  if (EndsWithPackedMarker(target)) {
    if (!verify && !TakePieces(form, stem, last, pieces)) return Refuse(form);
    return ExtractPackedSet(form, target, std::move(pieces));
  }

  BusyGuard busy(host);
  // The copy sums the pieces again: one that changed since it was verified
  // fails the join rather than slipping into the joined file.
  if (!pegafiles(form, target, last, stem, verify ? &check : nullptr)) {
    TellBadPieces(form, check.bad);
    return Refuse(form);
  }

  host.MsgBox(form.LoadMessage(49), vbInformation, form.LoadMessage(15));
  EnableMainPanel(form);
  return true;
}

}  // namespace vorpa
