#pragma once
// The Qt host: the jobs' message boxes, prompts and dialogs as real windows.

#include <QElapsedTimer>
#include <QString>

#include "core/host.h"

class QWidget;

namespace vorpa {

class QtHost : public Host {
 public:
  explicit QtHost(QWidget* owner = nullptr) : owner_(owner) {}
  // The window the dialogs belong to.
  void SetOwner(QWidget* owner) { owner_ = owner; }

  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<std::string> OpenFileDialog(const std::string& filter,
                                            const std::string& title) override;
  std::optional<std::string> BrowseForFolder(const std::string& title) override;
  void ShowPercent(int16_t percent) override;
  void DoEvents() override;
  void SetBusy(bool busy) override;
  void ReportSystemError(const std::string& file, const std::string& reason) override;

  // "desc|pattern|desc|pattern" → Qt's "desc (pattern);;desc (pattern)".
  static QString ConvertFilter(const std::string& filter);

 protected:
  // Lets the window paint and answer clicks and keys: at once when changed
  // (something new is on screen), else once the events have waited a while.
  // A job reports progress every few megabytes; most reports change nothing
  // and cost no turn of the event loop.
  void KeepAnswering(bool changed);

  std::optional<BoxAnswer> ShowBox(const std::string& text, const BoxStyle& style,
                                   const std::string& title) override;

 private:
  QWidget* owner_;
  QElapsedTimer sinceEvents_;
  int16_t lastPercent_ = -1;
};

}  // namespace vorpa
