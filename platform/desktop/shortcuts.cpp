#include "platform/desktop/shortcuts.h"

#include <unistd.h>

#include <vector>

#include "platform/desktop/desktop_entries.h"
#include "platform/desktop/desktop_tools.h"
#include "platform/desktop/own_files.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/shell_folders.h"

namespace vorpa {
namespace {

constexpr unsigned kExecutable = 0755;
constexpr unsigned kPlain = 0644;
constexpr int kLastStep = 3;

struct Shortcut {
  std::string folder;  // with a trailing "/"; empty when the place is missing
  std::string name;
  std::string text;
  unsigned mode;
};

std::vector<Shortcut> ShortcutsOfStep(int step, const std::string& programPath) {
  switch (step) {
    case 1:
      return {{GetSpecialFolder(kDesktopFolder), kLauncherName, LauncherText(programPath),
               kExecutable}};
    case 2: {
      const std::string data = DataFolder();
      // Dolphin runs only executable service menus.
      return {
          {GetSpecialFolder(kSendToFolder), "Vorpa Pro", NautilusScriptText(programPath),
           kExecutable},
          {data + "/nemo/actions/", "vorpapro.nemo_action", NemoActionText(programPath), kPlain},
          {data + "/kio/servicemenus/", "vorpapro.desktop", DolphinMenuText(programPath),
           kExecutable}};
    }
    case kLastStep:
      return {
          {GetSpecialFolder(kStartMenuFolder), kLauncherName, LauncherText(programPath), kPlain}};
    default:
      return {};
  }
}

}  // namespace

bool reg_time_Timer(int& ShortcutStep, const std::string& programPath) {
  ++ShortcutStep;
  const std::string staging = GetSpecialFolder(kRecentFolder);
  const ScratchFolder stagingMade(staging);
  if (!stagingMade.Exists() || ShortcutStep > kLastStep) return false;
  for (const Shortcut& shortcut : ShortcutsOfStep(ShortcutStep, programPath)) {
    const std::string target = shortcut.folder + shortcut.name;
    if (shortcut.folder.empty() || !NeedsOwnFile(target, shortcut.text, shortcut.mode)) continue;
    const std::string staged = staging + shortcut.name;
    if (!WriteOwnFile(staged, shortcut.text, shortcut.mode)) continue;
    ShellMoveFiles(staged, shortcut.folder);
    // A launcher that could not be moved is not kept.
    ::unlink(staged.c_str());
    if (ShortcutStep == 1) RunQuietly({"gio", "set", target, "metadata::trusted", "true"});
  }
  return true;
}

}  // namespace vorpa
