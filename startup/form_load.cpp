#include "startup/form_load.h"

#include <algorithm>
#include <cctype>

#include "core/utility.h"
#include "join/classic_joiner.h"
#include "join/pro_joiner.h"
#include "join/rar_joiner.h"
#include "join/zip_joiner.h"
#include "platform/files/file_queries.h"
#include "platform/files/folder_walk.h"
#include "platform/files/posix_file.h"
#include "split/corta_one.h"
#include "split/split_files.h"
#include "split/split_jobs.h"

namespace vorpa {
namespace {

// The plain first box has no title of its own: the platform shows the
// program's name.
constexpr const char* kProgramTitle = "vorpapro";

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string LastFour(const std::string& text) {
  return text.size() >= 4 ? text.substr(text.size() - 4) : text;
}

void LaterPieceMessage(Form1& form, int first, int second) {
  form.host.MsgBox(form.LoadMessage(first) + "\r\n\r\n" + form.LoadMessage(second), vbInformationOk,
                   form.LoadMessage(4));
}

bool ZipDialogue(Form1& form, const std::string& zip) {
  const std::string title = form.LoadMessage(4);
  if (form.host.MsgBox(form.LoadMessage(41), vbYesNoQuestion, title) == vbYes) {
    const int32_t pieceSize = AskPieceSize(form, title);
    const std::string folder = form.qdir();
    if (Trim(folder).empty()) throw EndAtOnce{1};
    const bool ok = SplitFiles(form, zip, pieceSize, folder, false);
    if (ok) {
      form.host.MsgBox(form.LoadMessage(33) + zip + form.LoadMessage(34), vbInformation, title);
    } else {
      form.host.MsgBox(form.LoadMessage(14), vbInformation, form.LoadMessage(15));
    }
    throw EndAtOnce{ok ? 0 : 1};
  }
  if (form.host.MsgBox(form.LoadMessage(42), vbYesNoQuestion, title) != vbYes) return false;
  try {
    if (!PegarZip(form, zip)) return false;
  } catch (const std::exception& error) {
    form.host.MsgBox(error.what(), vbInformation, form.LoadMessage(43));
    return false;
  }
  form.host.MsgBox(form.LoadMessage(33) + zip + form.LoadMessage(34), vbInformation, title);
  return true;
}

}  // namespace

StartOutcome Form_Load(Form1& form, const std::vector<std::string>& paths) {
  form.WindowHeight = FormState::kCompactHeight;
  form.ProgramPath = ExecutablePath();
  form.SelectStartupLanguage();
  form.ApplyCaptions();
  form.PieceSize = FormState::kStartPieceSize;
  form.CheckPack.enabled = true;

  std::string shown;
  for (const std::string& path : paths) shown += (shown.empty() ? "" : " ") + path;
  shown = ToLower(Trim(shown));
  if (shown.empty()) return {true, 0, false};

  StartOutcome outcome;
  try {
    form.host.MsgBox(shown, vbOKOnly, kProgramTitle);
    std::vector<std::string> entries;
    for (const std::string& path : paths) entries.push_back(LongName(path));
    const bool ok =
        entries.size() == 1 ? DispatchOne(form, entries.front()) : DispatchSeveral(form, entries);
    outcome.status = ok ? 0 : 1;
  } catch (const EndAtOnce& end) {
    outcome.status = end.status;
    outcome.endedAtOnce = true;
  } catch (const AnswersExhausted&) {
    outcome.status = 1;
  } catch (const std::exception& error) {
    // An error raised beneath a job (a missing zip engine or RAR library) is
    // told the way the Join button tells it.
    form.host.MsgBox(error.what(), vbInformation, form.LoadMessage(43));
    outcome.status = 1;
  }
  return outcome;
}

bool DispatchOne(Form1& form, const std::string& entry) {
  std::string t = Trim(entry);
  const int attributes = FileAttributes(t);
  if (attributes < 0 || (attributes & 16) != 0) t.clear();
  const auto dot = t.find_last_of('.');
  const std::string x = dot == std::string::npos ? t : t.substr(dot + 1);

  if (!t.empty() && x.size() == 1 && AllDigits(x) && x != "0") {
    LaterPieceMessage(form, 37, 38);
    return false;
  }
  if (t.size() >= 4 && t[t.size() - 4] == '.' && AllDigits(t.substr(t.size() - 3)) &&
      !EndsWith(t, "000")) {
    LaterPieceMessage(form, 39, 40);
    return false;
  }
  if (!t.empty() && EndsWith(t, ".0")) return pegavorpaori(form, t);
  if (!t.empty() && EndsWith(t, ".000")) return PegarVorpaPro(form, t);
  if (!t.empty() && ToLower(LastFour(t)) == ".rar") return PegarRar(form, t);
  if (!t.empty() && ToLower(LastFour(t)) == ".zip") return ZipDialogue(form, t);
  return CortaONE(form, t);
}

bool DispatchSeveral(Form1& form, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const int attributes = FileAttributes(entry);
    if (attributes == 16 || attributes == 17 || attributes == 18) {
      form.Lista1.clear();
      form.Lista2.clear();
      AddFolderTree(form, entry);
    } else if ((attributes == 32 || attributes == 33 || attributes == 34) && FileExists(entry)) {
      form.Lista1.push_back(LongName(entry));
    }
  }
  form.JobMode = "cortar";
  return cortar_dos_Click(form);
}

void AddFolderTree(Form1& form, const std::string& folder) {
  form.Lista2.clear();
  for (std::string& file : FilesBelow(folder)) form.Lista1.push_back(std::move(file));
}

}  // namespace vorpa
