#include "platform/desktop/association.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/desktop/desktop_entries.h"
#include "platform/desktop/desktop_tools.h"
#include "platform/desktop/own_files.h"
#include "platform/desktop/paths.h"
#include "platform/files/posix_file.h"
#include "platform/text/trim.h"

namespace vorpa {
namespace {

constexpr unsigned kPlainMode = 0644;
constexpr std::string_view kDefaultsSection = "[Default Applications]";
constexpr std::string_view kRemovedSection = "[Removed Associations]";

// Writes an own file when it differs; true when it was written.
bool Refresh(const std::string& path, const std::string& text) {
  return NeedsOwnFile(path, text, kPlainMode) && WriteOwnFile(path, text, kPlainMode);
}

// The value of a "key=value" line when its key is key (blanks around "="
// ignored, as desktop files allow).
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos || TrimmedView(line.substr(0, equals), kLineBlanks) != key)
    return {};
  return TrimmedView(line.substr(equals + 1), kLineBlanks);
}

// The desktop entries of a ";"-separated value, blanks dropped.
std::vector<std::string_view> Entries(std::string_view value) {
  std::vector<std::string_view> entries;
  while (!value.empty()) {
    const auto end = value.find(';');
    if (const auto entry = TrimmedView(value.substr(0, end), kLineBlanks); !entry.empty()) {
      entries.push_back(entry);
    }
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  return entries;
}

// Where mimeapps.list really lives (the target of a link), with its mode;
// nothing when it is not a regular file or its link leads nowhere.
struct ListFile {
  std::string path;
  unsigned mode = kPlainMode;
};
std::optional<ListFile> RealListFile(const std::string& list) {
  char* real = ::realpath(list.c_str(), nullptr);
  if (real == nullptr) return {};
  ListFile file{real};
  std::free(real);
  struct stat st {};
  if (::stat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  file.mode = st.st_mode & 07777;
  return file;
}

void AddDefaultApplication(const std::string& list) {
  struct stat st {};
  if (::lstat(list.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      WriteOwnFile(list, WithDefaultApplication("", kPieceMimeType, kHandlerEntryName), kPlainMode);
    }
    return;
  }
  const auto file = RealListFile(list);
  if (!file) return;
  // A file that cannot be read whole is not ours to rewrite.
  const auto before = ReadSmallFile(file->path);
  if (!before) return;
  const std::string after = WithDefaultApplication(*before, kPieceMimeType, kHandlerEntryName);
  if (after != *before) WriteOwnFile(file->path, after, file->mode);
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
  AddDefaultApplication(ConfigFolder() + "/mimeapps.list");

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

  std::optional<size_t> defaultsHeader;
  std::optional<size_t> emptyDefault;
  std::string_view section;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = TrimmedView(lines[i], kLineBlanks);
    if (!line.empty() && line.front() == '[') {
      section = line;
      if (section == kDefaultsSection && !defaultsHeader) defaultsHeader = i;
      continue;
    }
    const auto value = ValueOf(line, mimeType);
    if (!value) continue;
    // The user's own default, or a removal of ours, stays as it is.
    const auto entries = Entries(*value);
    if (section == kDefaultsSection && !entries.empty()) return text;
    if (section == kRemovedSection &&
        std::find(entries.begin(), entries.end(), entry) != entries.end()) {
      return text;
    }
    if (section == kDefaultsSection && !emptyDefault) emptyDefault = i;
  }

  const std::string ours = mimeType + "=" + entry;
  if (emptyDefault) {
    lines[*emptyDefault] = ours;
  } else if (defaultsHeader) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*defaultsHeader) + 1, ours);
  } else {
    if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
    lines.emplace_back(kDefaultsSection);
    lines.push_back(ours);
  }
  std::string merged;
  for (const std::string& line : lines) merged += line + "\n";
  return merged;
}

}  // namespace vorpa
