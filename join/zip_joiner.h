#pragma once
// The main window's side of the zip component: extracting a chosen archive,
// and showing the component's progress on the main bar.

#include <cstdint>
#include <string>

#include "shell/form1.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {

// Extracts every member of the archive, without member folders, into the
// archive's own folder (CheckDest ticked) or a folder asked for with qdir,
// replacing files of the same name, then reports the count. True when at least
// one member was extracted; errors beneath (a missing engine) propagate as
// vorpazip::ComponentError.
bool PegarZip(Form1& form, const std::string& FileName);

// Shows zip progress on the main bar: mode "pack" runs the bar down from full
// (100 - percentage), "unpack" up; any other mode leaves the bar. The caller's
// percentage is clamped to 0..100 in place.
void DrawZipPercent(Form1& form, int16_t& Percentage, const std::string& Mode);

// The handlers of vbZip's events, for every use of the component (extracting,
// unpacking a packed set, packing before a split). Form1's owner installs one
// with vbZip.SetEvents for the life of the window.
class ZipProgressHandlers : public vorpazip::ZipUnzipEvents {
 public:
  explicit ZipProgressHandlers(Form1& form) : form_(form) {}
  void OnZipProgress(int16_t percentage, const std::string& filename) override;
  void OnUnzipProgress(int16_t percentage, const std::string& filename) override;
  void OnZipComplete(int32_t) override {}
  void OnUnzipComplete(int32_t) override {}
  void DoEvents() override;

 private:
  Form1& form_;
};

}  // namespace vorpa
