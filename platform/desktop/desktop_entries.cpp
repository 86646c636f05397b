#include "platform/desktop/desktop_entries.h"

#include <cstddef>

extern const unsigned char kMimePackage[];
extern const std::size_t kMimePackageSize;
extern const unsigned char kIconSvg[];
extern const std::size_t kIconSvgSize;

namespace vorpa {
namespace {

std::string Mark() {
  return std::string(kOwnerMark) + "\n";
}

// Lines shared by every entry that starts the program with files.
std::string ProgramLines(const std::string& programPath) {
  return "Name=Vorpa Pro\n"
         "Comment=Split files into pieces and join them back\n"
         "Comment[es]=Corta archivos en partes y las vuelve a unir\n"
         "Comment[pt]=Corta arquivos em partes e volta a uni-las\n"
         "Comment[gl]=Corta ficheiros en partes e volve unilas\n"
         "Icon=vorpapro\n"
         "Exec=" +
         ExecArgument(programPath) + " %F\n";
}

std::string ApplicationEntry(const std::string& programPath, const std::string& extra) {
  return "[Desktop Entry]\nType=Application\n" + ProgramLines(programPath) +
         "Terminal=false\nCategories=Utility;Archiving;Compression;\n" + extra + Mark();
}

}  // namespace

std::string MimePackageText() {
  return std::string(reinterpret_cast<const char*>(kMimePackage), kMimePackageSize);
}

std::string IconText() {
  return std::string(reinterpret_cast<const char*>(kIconSvg), kIconSvgSize);
}

std::string HandlerEntryText(const std::string& programPath) {
  return ApplicationEntry(programPath,
                          "MimeType=" + std::string(kPieceMimeType) + ";\nNoDisplay=true\n");
}

std::string LauncherText(const std::string& programPath) {
  return "#!/usr/bin/env xdg-open\n" + ApplicationEntry(programPath, "");
}

std::string NautilusScriptText(const std::string& programPath) {
  std::string quoted = "'";
  for (char c : programPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  return "#!/bin/sh\n# " + Mark() + "exec " + quoted + " \"$@\"\n";
}

std::string NemoActionText(const std::string& programPath) {
  return "[Nemo Action]\nName=Vorpa Pro\nComment=Send to Vorpa Pro\nIcon-Name=vorpapro\nExec=" +
         ExecArgument(programPath) + " %F\nSelection=notnone\nExtensions=any;dir;\n" + Mark();
}

std::string DolphinMenuText(const std::string& programPath) {
  return "[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=vorpaSendTo;\n"
         "X-KDE-Submenu=Send To\n" +
         Mark() + "\n[Desktop Action vorpaSendTo]\n" + ProgramLines(programPath);
}

std::string ExecArgument(const std::string& path) {
  const bool plain = path.find_first_of(" \t\n\"'\\><~|&;$*?#()`%") == std::string::npos;
  if (plain) return path;
  // Inside quotes ", `, $ and \ take a backslash; the entry's own string
  // syntax then doubles every backslash.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '\\') {
      quoted += "\\\\\\\\";
      continue;
    }
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace vorpa
