#include "split/split_jobs.h"

namespace vorpa {

bool cortar_dos_Click(Form1& form) {
  form.host.ReportSystemError(form.Lista1.empty() ? std::string() : form.Lista1.front(),
                              "splitting several files at once is not available yet");
  return false;
}

}  // namespace vorpa
