#include "join/zip_joiner.h"

#include "core/job_cancel.h"
#include "join/join_common.h"
#include "join/zip_report.h"

namespace vorpa {
bool PegarZip(Form1& form, const std::string& FileName, std::string* failure) {
  form.vbZip.SetFilename(FileName);
  const std::optional<std::string> dest = ChooseDestination(form, FileName);
  if (!dest) return false;
  const int32_t count = form.vbZip.Extract(vorpazip::zipDefault, false, true, *dest);
  StopIfCancelled(form.host, count);
  double zero = 0;
  form.DrawPercent(zero);
  form.FraMainEnabled = true;
  const bool whole = TellZipExtraction(form, FileName, count);
  if (count == 0 && form.vbZip.Skipped().empty() && failure) {
    *failure = FileName + ": an archive without members";
  }
  form.host.StateChanged();
  return whole;
}

}  // namespace vorpa
