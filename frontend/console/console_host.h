#pragma once
// The console front end: every message box is printed as "== title ==" and
// its text; questions and prompts read one line each from the input. Scripts
// drive it, so its output and answers are a stable contract.

#include <iosfwd>
#include <string>

#include "core/host.h"

namespace vorpa {

class ConsoleHost : public Host {
 public:
  ConsoleHost(std::istream& in, std::ostream& out, std::ostream& err, bool progressToTerminal);

  int MsgBox(const std::string& text, int style, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::string OpenFileDialog(const std::string& filter, const std::string& title) override;
  std::string BrowseForFolder(const std::string& title) override;
  void ShowPercent(int16_t percent) override;
  void DoEvents() override {}
  void SetBusy(bool) override {}
  void ReportSystemError(const std::string& file, const std::string& reason) override;

  // What the program does and how to call it.
  void PrintUsage();

 private:
  void PrintBox(const std::string& title, const std::string& text);
  std::optional<std::string> ReadLine();

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool progress_;
  int16_t lastPercent_ = -1;
};

}  // namespace vorpa
