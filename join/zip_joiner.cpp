#include "join/zip_joiner.h"

#include "shell/utility.h"

namespace vorpa {
namespace {

constexpr const char* kFixedTitle = " Vorpa Pro 3";

}  // namespace

bool PegarZip(Form1& form, const std::string& FileName) {
  form.vbZip.SetFilename(FileName);
  std::string dest;
  if (form.CheckDest.checked) {
    dest = FolderOf(FileName);
    if (dest.empty()) dest = "./";
    if (!IsWritableFolder(dest)) {
      form.host.MsgBox(form.LoadMessage(22), vbOKOnly, kFixedTitle);
      return false;
    }
  } else {
    dest = form.qdir();
    if (Trim(dest).empty()) return false;
  }
  const int32_t count = form.vbZip.Extract(vorpazip::zipDefault, false, true, dest);
  double zero = 0;
  form.DrawPercent(zero);
  form.FraMainEnabled = true;
  if (count == 0) {
    form.host.StateChanged();
    return false;
  }
  form.host.MsgBox(form.LoadMessage(49) + std::to_string(count) + form.LoadMessage(50),
                   vbInformation, form.LoadMessage(15));
  form.host.StateChanged();
  return true;
}

void DrawZipPercent(Form1& form, int16_t& Percentage, const std::string& Mode) {
  if (Percentage > 100) Percentage = 100;
  if (Percentage < 0) Percentage = 0;
  double shown = 0;
  if (Mode == "pack") {
    shown = 100 - Percentage;
  } else if (Mode == "unpack") {
    shown = Percentage;
  } else {
    return;
  }
  form.DrawPercent(shown);
}

void ZipProgressHandlers::OnZipProgress(int16_t percentage, const std::string&) {
  DrawZipPercent(form_, percentage, "pack");
}

void ZipProgressHandlers::OnUnzipProgress(int16_t percentage, const std::string&) {
  DrawZipPercent(form_, percentage, "unpack");
}

void ZipProgressHandlers::DoEvents() {
  form_.host.DoEvents();
}

}  // namespace vorpa
