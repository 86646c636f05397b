#pragma once
// Form1: the main window's state and the services every job shares, Qt-free.
// The Qt view mirrors this state; jobs read and write it and talk to the user
// through the Host.

#include <cstdint>
#include <string>
#include <vector>

#include "core/host.h"

namespace vorpazip {
class ZipUnzip;
}

namespace vorpa {

class SettingsStore;

// A check box as the jobs see it.
struct CheckBoxState {
  bool checked = false;
  bool enabled = true;
  bool visible = true;
};

// The window-level values and the state of the controls the jobs touch.
struct FormState {
  static constexpr int32_t kStartPieceSize = 3145728;
  static constexpr int kCompactHeight = 2985;
  static constexpr int kExpandedHeight = 6330;
  static constexpr int kParkedOptionsTop = 7000;

  int32_t PieceSize = kStartPieceSize;
  std::string CurrentFile;
  std::string TargetFolder;
  std::string OutputFolder;
  std::string JobMode;
  std::string ProgramPath;
  // The window front end ties the program into the desktop (file association,
  // launchers); the console front end leaves the desktop alone.
  bool PlacesOnDesktop = false;
  std::string LanguageCode = "esp";
  int32_t LanguageBase = 100;

  CheckBoxState CheckPack;
  CheckBoxState CheckDest;
  CheckBoxState CheckSfx{false, true, false};
  std::vector<std::string> Lista1;
  std::vector<std::string> Lista2;
  bool Lista1Enabled = true;
  bool FraMainEnabled = true;
  bool FraMasEnabled = true;
  bool FrmOpcEnabled = true;
  int FrmOpcTop = 7350;
  int WindowHeight = kCompactHeight;
  int16_t BarPercent = 0;

  // The selector's displayed text and the fifteen captions, in caption order.
  std::string CboIdioma;
  struct Caption {
    const char* control;
    int message;
    std::string text;
  };
  std::vector<Caption> Captions;
};

class Form1 : public FormState {
 public:
  // systemFolder: where the program's components live (the zip engine, the
  // zip component, the self-extractor stub).
  Form1(Host& host, SettingsStore& settings, vorpazip::ZipUnzip& vbZip, std::string systemFolder);

  Host& host;
  SettingsStore& settings;
  vorpazip::ZipUnzip& vbZip;
  const std::string systemFolder;

  // Catalogue entry LanguageBase + n.
  std::string LoadMessage(int n) const;

  // Values above 100 show as 100, and the caller's variable is clamped too.
  void DrawPercent(double& percent);
  void ShowPercent(double percent) { DrawPercent(percent); }

  // Asks for a writable destination folder; empty text when the user gives up.
  std::string qdir();

  // The "Target file (…) already exists. Overwrite it?" question; true on Yes.
  bool ConfirmOverwrite(const std::string& target);

  // Back to the start state: both lists empty, compact window, every frame
  // enabled, Compress unticked and enabled, Sfx-File unticked and hidden.
  void cancelar_Click();

  void SelectStartupLanguage();
  void ApplyCaptions();
  // The user picked an entry of the language selector (its text in CboIdioma).
  void CboIdioma_Click();
};

}  // namespace vorpa
