#include "platform/desktop/association.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/desktop/desktop_entries.h"
#include "platform/desktop/desktop_tools.h"
#include "platform/desktop/own_files.h"
#include "platform/desktop/paths.h"
#include "platform/files/posix_file.h"

namespace vorpa {
namespace {

constexpr unsigned kPlainMode = 0644;
constexpr const char* kDefaultsSection = "[Default Applications]";

// Writes an own file when it differs; true when it was written.
bool Refresh(const std::string& path, const std::string& text) {
  return NeedsOwnFile(path, text, kPlainMode) && WriteWholeFile(path, text, kPlainMode);
}

}  // namespace

void RegisterAssociation(const std::string& programPath) {
  const std::string data = DataFolder();
  const std::string mime = data + "/mime";
  const std::string applications = data + "/applications";
  const bool packageChanged = Refresh(mime + "/packages/vorpapro.xml", MimePackageText());
  Refresh(data + "/icons/hicolor/scalable/apps/vorpapro.svg", IconText());
  const bool entryChanged =
      Refresh(applications + "/" + kHandlerEntryName, HandlerEntryText(programPath));

  const std::string list = ConfigFolder() + "/mimeapps.list";
  const std::string before = ReadSmallFile(list).value_or("");
  const std::string after = WithDefaultApplication(before, kPieceMimeType, kHandlerEntryName);
  if (after != before) WriteWholeFile(list, after, kPlainMode);

  // The databases are rebuilt only when a source changed or they are missing,
  // so an unchanged start leaves every byte as it was.
  if (packageChanged || FileLength(mime + "/mime.cache") < 0) {
    RunQuietly({"update-mime-database", mime});
  }
  if (entryChanged || FileLength(applications + "/mimeinfo.cache") < 0) {
    RunQuietly({"update-desktop-database", applications});
  }
}

std::string WithDefaultApplication(const std::string& text, const std::string& mimeType,
                                   const std::string& entry) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto header = std::find(lines.begin(), lines.end(), kDefaultsSection);
  if (header == lines.end()) {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.emplace_back(kDefaultsSection);
    header = lines.end() - 1;
  }
  const auto sectionEnd = std::find_if(header + 1, lines.end(), [](const std::string& line) {
    return !line.empty() && line[0] == '[';
  });
  const std::string key = mimeType + "=";
  const auto ours = std::find_if(header + 1, sectionEnd, [&](const std::string& line) {
    return line.compare(0, key.size(), key) == 0;
  });
  if (ours != sectionEnd) {
    *ours = key + entry;
  } else {
    lines.insert(header + 1, key + entry);
  }
  std::string merged;
  for (const std::string& line : lines) merged += line + "\n";
  return merged;
}

}  // namespace vorpa
