/*
 * Sends progress, cancel wishes and state changes to the main window once SetWindow has given one.
 * Before that, QtHost's own handling applies, and CancelRequested stays false.
 */
#include "frontend/qt/window_host.h"

#include "frontend/qt/main_window.h"

namespace vorpa {

void WindowHost::SetWindow(MainWindow* window) {
  window_ = window;
  SetOwner(window);
}

void WindowHost::ShowPercent(int16_t percent) {
  if (window_) {
    KeepAnswering(window_->ShowPercent(percent));
  } else {
    QtHost::ShowPercent(percent);
  }
}

void WindowHost::DoEvents() {
  QtHost::DoEvents();
  // ConfirmCancel is asked only when the window reports a wish, and StopJob runs only on Yes.
  if (window_ && window_->TakeCancelWish() && ConfirmCancel()) window_->StopJob();
}

bool WindowHost::CancelRequested() {
  return window_ && window_->JobStopping();
}

void WindowHost::ShowProgressLine(const QString& line) {
  if (window_) window_->ShowProgressLine(line);
}

void WindowHost::StateChanged() {
  QtHost::StateChanged();
  if (window_) window_->Mirror();
}

}  // namespace vorpa
