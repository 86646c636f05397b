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
  // answersEchoed: the terminal shows what the user types, ending the
  // prompt's line; otherwise (answers from a pipe or a file) the host ends it.
  ConsoleHost(std::istream& in, std::ostream& out, std::ostream& err, bool progressToTerminal,
              bool answersEchoed);

  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<std::string> OpenFileDialog(const std::string& filter,
                                            const std::string& title) override;
  std::optional<std::string> BrowseForFolder(const std::string& title) override;
  void ShowPercent(int16_t percent) override;
  void DoEvents() override {}
  void SetBusy(bool) override {}
  // After SIGINT or SIGTERM (see stop_signals.h).
  bool CancelRequested() override;
  void ReportSystemError(const std::string& file, const std::string& reason) override;

  // What the program does and how to call it.
  static void PrintUsage(std::ostream& out);

 protected:
  std::optional<BoxAnswer> ShowBox(const std::string& text, const BoxStyle& style,
                                   const std::string& title) override;

 private:
  void PrintBox(const std::string& title, const std::string& text);
  // Prints the prompt and reads one answer line; nullopt at the end of input.
  std::optional<std::string> Ask(const std::string& prompt);
  std::optional<std::string> AskPath(const std::string& title, const std::string& prompt);

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool progress_;
  bool answersEchoed_;
  int16_t lastPercent_ = -1;
};

}  // namespace vorpa
