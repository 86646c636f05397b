#include "core/job_cancel.h"

#include "core/catalogue.h"
#include "core/titles.h"

namespace vorpa {

void TellJobCancelled(const JobContext& jobs, const JobCancelled& cancelled) {
  std::string text = jobs.WindowText(window_text::JobCancelled);
  if (cancelled.kept > 0) {
    text += "\r\n" + jobs.WindowText(window_text::CompleteKept) + std::to_string(cancelled.kept);
  }
  jobs.host.MsgBox(text, vbInformation, kFixedTitle);
}

}  // namespace vorpa
