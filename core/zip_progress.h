#pragma once
// The zip component's progress on the main bar, for every use of the component
// (extracting, unpacking a packed set, packing before a split).

#include <cstdint>
#include <string>

#include "core/host.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {

// Shows zip progress on the main bar: mode "pack" runs the bar down from full
// (100 - percentage), "unpack" up; any other mode leaves the bar. The caller's
// percentage is clamped to 0..100 in place.
void DrawZipPercent(Host& host, int16_t& Percentage, const std::string& Mode);

// The handlers of vbZip's events. The session installs one with
// vbZip.SetEvents for the life of the program. The host hears each item's
// name at its progress events: with the bytes done of the item's size while
// the engine works inside a large one, else with 0 of 0.
class ZipProgressHandlers : public vorpazip::ZipUnzipEvents {
 public:
  explicit ZipProgressHandlers(Host& host) : host_(host) {}
  void OnZipProgress(int16_t percentage, const std::string& filename) override;
  void OnUnzipProgress(int16_t percentage, const std::string& filename) override;
  void OnItemBytes(uint64_t done, uint64_t total) override;
  void OnZipComplete(int32_t) override {}
  void OnUnzipComplete(int32_t) override {}
  void DoEvents() override;
  bool Cancelled() override;

 private:
  void ShowItem(const std::string& filename);

  Host& host_;
  // From OnItemBytes, for the progress event that follows it only.
  struct Bytes {
    uint64_t done = 0;
    uint64_t total = 0;
  } itemBytes_;
};

}  // namespace vorpa
