#include "platform/desktop/settings_store.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/desktop/paths.h"
#include "platform/files/whole_file.h"
#include "platform/text/trim.h"

namespace vorpa {

IniSettingsStore::Sections IniSettingsStore::Load() const {
  Sections sections;
  std::ifstream in(path_);
  std::string line;
  std::string section = "General";
  while (std::getline(in, line)) {
    line = Trim(line, kLineBlanks);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    sections[section][Trim(line.substr(0, eq), kLineBlanks)] =
        Trim(line.substr(eq + 1), kLineBlanks);
  }
  return sections;
}

std::string IniSettingsStore::Get(const std::string& section, const std::string& key) {
  const Sections sections = Load();
  const auto s = sections.find(section);
  if (s == sections.end()) return {};
  const auto k = s->second.find(key);
  return k == s->second.end() ? std::string() : k->second;
}

void IniSettingsStore::Set(const std::string& section, const std::string& key,
                           const std::string& value) {
  Sections sections = Load();
  sections[section][key] = value;
  std::ostringstream text;
  for (const auto& [name, values] : sections) {
    text << '[' << name << "]\n";
    for (const auto& [k, v] : values) text << k << '=' << v << '\n';
    text << '\n';
  }
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  WriteWholeFile(path_, text.str());
}

std::string DefaultSettingsPath() {
  return ConfigFolder() + "/vorpa/vorpa.conf";
}

}  // namespace vorpa
