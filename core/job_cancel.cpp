#include "core/job_cancel.h"

#include "core/catalogue.h"
#include "core/titles.h"

namespace vorpa {

void TellJobCancelled(Form1& form, const JobCancelled& cancelled) {
  std::string text = form.WindowText(window_text::JobCancelled);
  if (cancelled.kept > 0) {
    text += "\r\n" + form.WindowText(window_text::CompleteKept) + std::to_string(cancelled.kept);
  }
  form.host.MsgBox(text, vbInformation, kFixedTitle);
}

}  // namespace vorpa
