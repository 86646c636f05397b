#pragma once
// The Qt host of the windowed run: the real dialogs of QtHost, with progress
// and state changes shown in the main window once it exists (a command-line
// job runs before, and without, the window).

#include "frontend/qt/qt_host.h"

namespace vorpa {

class MainWindow;

class WindowHost : public QtHost {
 public:
  void SetWindow(MainWindow* window);

  void ShowPercent(int16_t percent) override;
  void StateChanged() override;
  // After the events, a wish to stop the job (Escape, the Cancel button) is
  // asked about: on Yes the job stops at its next step.
  void DoEvents() override;
  bool CancelRequested() override;

 protected:
  void ShowProgressLine(const QString& line) override;

 private:
  MainWindow* window_ = nullptr;
};

}  // namespace vorpa
