#pragma once
// A Host for tests: replays queued answers and records every message box, so a
// test scripts the answers, runs a job and asserts on files and transcript.

#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/form1.h"
#include "core/host.h"
#include "platform/desktop/settings_store.h"
#include "zipcomponent/zip_unzip.h"

namespace vorpa {

// For test failure messages.
inline std::ostream& operator<<(std::ostream& out, const BoxStyle& style) {
  return out << "{icon " << static_cast<int>(style.icon) << ", buttons "
             << static_cast<int>(style.buttons) << ", default "
             << static_cast<int>(style.defaultButton) << "}";
}

}  // namespace vorpa

namespace vorpa::testing {

struct RecordedBox {
  std::string text;
  BoxStyle style;
  std::string title;
};

class ScriptedHost : public Host {
 public:
  // Answers for Yes/No boxes; OK boxes take none. Each queue, once dry,
  // answers a cancel (nullopt), as the console does at the end of its input.
  std::deque<std::optional<BoxAnswer>> answers;
  std::deque<std::optional<std::string>> inputs;
  // Paths for the open-file and folder dialogs.
  std::deque<std::optional<std::string>> files;
  std::deque<std::optional<std::string>> folders;

  std::vector<RecordedBox> boxes;
  std::vector<std::string> systemErrors;
  std::vector<int16_t> percents;
  std::vector<std::string> prompts;  // titles of the dialogs and input boxes, in order
  int busyDepth = 0;

  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string&) override {
    prompts.push_back(title + "|" + prompt);
    return Pop(inputs);
  }
  std::optional<std::string> OpenFileDialog(const std::string&, const std::string& title) override {
    prompts.push_back(title);
    return Pop(files);
  }
  std::optional<std::string> BrowseForFolder(const std::string& title) override {
    prompts.push_back(title);
    return Pop(folders);
  }
  // The user asks to stop once the job made this many progress steps (reports
  // of a percentage, of an item's bytes, or passes of events); never when unset.
  std::optional<int> cancelAfterSteps;
  int steps = 0;
  struct ItemReport {
    std::string item;
    int64_t done;
    int64_t total;
  };
  std::vector<ItemReport> items;

  void ShowPercent(int16_t percent) override {
    percents.push_back(percent);
    ++steps;
  }
  void ShowItemProgress(const std::string& item, int64_t done, int64_t total) override {
    items.push_back({item, done, total});
    ++steps;
  }
  void DoEvents() override { ++steps; }
  // Or from this question on (counted from 1), wherever it is asked: the
  // engines ask in places that report no progress.
  std::optional<int> cancelAtQuery;
  int queries = 0;
  bool CancelRequested() override {
    ++queries;
    return (cancelAfterSteps && steps >= *cancelAfterSteps) ||
           (cancelAtQuery && queries >= *cancelAtQuery);
  }
  void SetBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
  void ReportSystemError(const std::string& file, const std::string& reason) override {
    systemErrors.push_back(file + ": " + reason);
  }

  // Texts of the recorded boxes, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes) texts.push_back(box.text);
    return texts;
  }

 protected:
  std::optional<BoxAnswer> ShowBox(const std::string& text, const BoxStyle& style,
                                   const std::string& title) override {
    boxes.push_back({text, style, title});
    if (style.buttons == BoxButtons::Ok) return BoxAnswer::Ok;
    return Pop(answers);
  }

 private:
  template <typename T>
  static std::optional<T> Pop(std::deque<std::optional<T>>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> value = std::move(queue.front());
    queue.pop_front();
    return value;
  }
};

// Settings kept in memory, keyed "section/key".
class MemorySettings : public SettingsStore {
 public:
  std::string Get(const std::string& section, const std::string& key) override {
    const auto it = values.find(section + "/" + key);
    return it == values.end() ? std::string() : it->second;
  }
  void Set(const std::string& section, const std::string& key, const std::string& value) override {
    values[section + "/" + key] = value;
  }
  std::map<std::string, std::string> values;
};

// A Form1 wired to a scripted host, in-memory settings and a zip component,
// in the given language ("esp" or "ing" …).
struct TestForm {
  explicit TestForm(const std::string& language = "esp", const std::string& sysdir = SysDir())
      : form(host, settings, zip, sysdir) {
    settings.Set("pro", "idioma", language);
    form.SelectStartupLanguage();
  }
  static std::string SysDir() {
    const char* dir = std::getenv("VORPA_SYSDIR");
    return dir ? std::string(dir) + "/" : std::string();
  }
  ScriptedHost host;
  MemorySettings settings;
  vorpazip::ZipUnzip zip;
  Form1 form;
};

}  // namespace vorpa::testing
