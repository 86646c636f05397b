#pragma once
// What a job needs from the window around it. Three hosts implement it: the Qt
// window (real dialogs), the console front end, and a scripted host for tests.

#include <cstdint>
#include <optional>
#include <string>

namespace vorpa {

// Message box styles and answers, as the jobs and the catalogue use them.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbCritical = 16;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbYesNoQuestion = 36;            // Yes is the default button
inline constexpr int vbYesNoQuestionNoDefault = 292;  // No is the default button
inline constexpr int vbInformationOk = 320;
inline constexpr int vbOK = 1;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Thrown by a Yes/No box when its answer can never come (the console's input
// ended): the job ends as cancelled instead of looping on the question.
struct AnswersExhausted {};

// Thrown where a job ends the whole program at once (an unusable size answer
// on the command line); main turns it into the exit status.
struct EndAtOnce {
  int status = 1;
};

class Host {
 public:
  virtual ~Host() = default;

  // Returns vbOK, vbYes or vbNo. CR LF inside text are line breaks.
  virtual int MsgBox(const std::string& text, int style, const std::string& title) = 0;
  // nullopt when the user cancels.
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  // filter in the "description|pattern|..." form; empty text when cancelled.
  virtual std::string OpenFileDialog(const std::string& filter, const std::string& title) = 0;
  virtual std::string BrowseForFolder(const std::string& title) = 0;

  // Shows a whole percentage 0..100 on the main bar and lets the window repaint.
  virtual void ShowPercent(int16_t percent) = 0;
  virtual void DoEvents() = 0;
  virtual void SetBusy(bool busy) = 0;
  // The window mirrors Form1's state; called after a job changed it.
  virtual void StateChanged() {}
  // An operating-system failure with its reason, told before the job's own message.
  virtual void ReportSystemError(const std::string& file, const std::string& reason) = 0;
};

// Shows the busy pointer for the life of the guard.
class BusyGuard {
 public:
  explicit BusyGuard(Host& host) : host_(host) { host_.SetBusy(true); }
  ~BusyGuard() { host_.SetBusy(false); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  Host& host_;
};

}  // namespace vorpa
