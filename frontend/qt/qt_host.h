#pragma once
// The Qt host: the jobs' message boxes, prompts and dialogs as real windows.

#include <QElapsedTimer>
#include <QString>

#include "core/host.h"
#include "core/progress_meter.h"
#include "frontend/qt/qt_translations.h"

class QWidget;

namespace vorpa {

class Form1;

class QtHost : public Host {
 public:
  explicit QtHost(QWidget* owner = nullptr) : owner_(owner) {}
  // The window the dialogs belong to.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // The form whose language the dialogs speak and whose settings keep the
  // folder the choosers last showed; without one, Qt's English words and the
  // home folder.
  void SetForm(Form1* form) { form_ = form; }

  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  std::optional<std::string> OpenFileDialog(const std::string& filter,
                                            const std::string& title) override;
  std::optional<std::string> BrowseForFolder(const std::string& title) override;
  void ShowPercent(int16_t percent) override;
  // The line that tells the item, the speed and the time left goes to
  // ShowProgressLine, at most twice a second and whenever the item changes.
  void ShowItemProgress(const std::string& item, int64_t done, int64_t total) override;
  void DoEvents() override;
  void SetBusy(bool busy) override;
  // The language may have changed: Qt's own texts follow it.
  void StateChanged() override;
  void ReportSystemError(const std::string& file, const std::string& reason) override;

  // "desc|pattern|desc|pattern" → Qt's "desc (pattern);;desc (pattern)".
  static QString ConvertFilter(const std::string& filter);

 protected:
  // Lets the window paint and answer clicks and keys: at once when changed
  // (something new is on screen), else once the events have waited a while.
  // A job reports progress every few megabytes; most reports change nothing
  // and cost no turn of the event loop.
  void KeepAnswering(bool changed);
  // Where the progress line is shown; nowhere without a window.
  virtual void ShowProgressLine(const QString& /*line*/) {}
  // "Cancel the job?": true on Yes.
  bool ConfirmCancel();

  // Escape and the title bar's close button answer a Yes/No box with nullopt:
  // the user wants out, which a job takes as cancelling it.
  std::optional<BoxAnswer> ShowBox(const std::string& text, const BoxStyle& style,
                                   const std::string& title) override;

 private:
  // One of the window's own words (window_text) in the form's language; empty
  // without a form.
  QString Word(int k) const;
  void FollowLanguage();
  QString StartFolder() const;
  void KeepFolder(const QString& folder);

  QWidget* owner_;
  QElapsedTimer sinceEvents_;
  QElapsedTimer clock_;
  QElapsedTimer sinceLine_;
  ProgressMeter meter_;
  std::string lineItem_;
  int64_t lineDone_ = 0;
  int64_t lineTotal_ = 0;
  int16_t lastPercent_ = -1;
  Form1* form_ = nullptr;
  QtTranslations translations_;
};

}  // namespace vorpa
