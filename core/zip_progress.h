#pragma once
// The zip component's progress on the main bar, for every use of the component
// (extracting, unpacking a packed set, packing before a split).

#include <cstdint>
#include <string>

#include "core/form1.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {

// Shows zip progress on the main bar: mode "pack" runs the bar down from full
// (100 - percentage), "unpack" up; any other mode leaves the bar. The caller's
// percentage is clamped to 0..100 in place.
void DrawZipPercent(Form1& form, int16_t& Percentage, const std::string& Mode);

// The handlers of vbZip's events. Form1's owner installs one with
// vbZip.SetEvents for the life of the window. The component counts files, not
// bytes: the host hears each file's name with no byte count.
class ZipProgressHandlers : public vorpazip::ZipUnzipEvents {
 public:
  explicit ZipProgressHandlers(Form1& form) : form_(form) {}
  void OnZipProgress(int16_t percentage, const std::string& filename) override;
  void OnUnzipProgress(int16_t percentage, const std::string& filename) override;
  void OnZipComplete(int32_t) override {}
  void OnUnzipComplete(int32_t) override {}
  void DoEvents() override;
  bool Cancelled() override;

 private:
  Form1& form_;
};

}  // namespace vorpa
