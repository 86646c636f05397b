#include "core/zip_progress.h"

#include <utility>

#include "core/job_context.h"

namespace vorpa {

void DrawZipPercent(Host& host, int16_t& Percentage, const std::string& Mode) {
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
  DrawPercent(host, shown);
}

void ZipProgressHandlers::OnZipProgress(int16_t percentage, const std::string& filename) {
  DrawZipPercent(host_, percentage, "pack");
  ShowItem(filename);
}

void ZipProgressHandlers::OnUnzipProgress(int16_t percentage, const std::string& filename) {
  DrawZipPercent(host_, percentage, "unpack");
  ShowItem(filename);
}

void ZipProgressHandlers::OnItemBytes(uint64_t done, uint64_t total) {
  itemBytes_ = {done, total};
}

void ZipProgressHandlers::ShowItem(const std::string& filename) {
  const Bytes bytes = std::exchange(itemBytes_, {});
  host_.ShowItemProgress(filename, static_cast<int64_t>(bytes.done),
                         static_cast<int64_t>(bytes.total));
}

void ZipProgressHandlers::DoEvents() {
  host_.DoEvents();
}

bool ZipProgressHandlers::Cancelled() {
  return host_.CancelRequested();
}

}  // namespace vorpa
