#include "core/zip_progress.h"

namespace vorpa {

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

void ZipProgressHandlers::OnZipProgress(int16_t percentage, const std::string& filename) {
  DrawZipPercent(form_, percentage, "pack");
  form_.host.ShowItemProgress(filename, 0, 0);
}

void ZipProgressHandlers::OnUnzipProgress(int16_t percentage, const std::string& filename) {
  DrawZipPercent(form_, percentage, "unpack");
  form_.host.ShowItemProgress(filename, 0, 0);
}

void ZipProgressHandlers::DoEvents() {
  form_.host.DoEvents();
}

bool ZipProgressHandlers::Cancelled() {
  return form_.host.CancelRequested();
}

}  // namespace vorpa
