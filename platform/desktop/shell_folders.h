#pragma once
// The shell's special folders and its file move, on a freedesktop.org desktop.

#include <string>

namespace vorpa {

// The special folders the program asks for, by their historic numbers.
inline constexpr int kDesktopFolder = 0;
inline constexpr int kRecentFolder = 8;
inline constexpr int kSendToFolder = 9;
inline constexpr int kStartMenuFolder = 11;
inline constexpr int kDrivesFolder = 17;

// The folder with a trailing "/", or empty text when there is none:
//   0  the desktop folder of user-dirs.dirs (~/Desktop by default), only when
//      it exists: a machine without a desktop gets no folder made for one;
//   8  where launchers are prepared before they are moved into place, a folder
//      of the program's own under $XDG_CACHE_HOME (made only while in use);
//   9  "Send To" of the default file manager: Nautilus's scripts folder;
//   11 the menu: $XDG_DATA_HOME/applications;
//   17 the root of the file system.
std::string GetSpecialFolder(int csidl);

// Moves the file source into targetFolder under the same name, replacing a
// file there; across file systems it copies whole and then removes source
// (the files moved are small launchers).
// Silent, like the shell's move.
void ShellMoveFiles(const std::string& source, const std::string& targetFolder);

// The program's component folder (SystemFolder), where the zip engine, the zip
// component and the self-extractor stub are looked for.
std::string GetWindowsSysDir();

}  // namespace vorpa
