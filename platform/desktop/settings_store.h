#pragma once
// The per-user settings store, kept as an INI file that Qt's QSettings("vorpa",
// "vorpa") reads and writes too: [section] headers and key=value lines.

#include <map>
#include <string>

namespace vorpa {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Empty text when the setting is missing.
  virtual std::string Get(const std::string& section, const std::string& key) = 0;
  // Failures are silent: a setting that cannot be stored is asked for again next time.
  virtual void Set(const std::string& section, const std::string& key,
                   const std::string& value) = 0;
};

class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(std::string path) : path_(std::move(path)) {}
  std::string Get(const std::string& section, const std::string& key) override;
  void Set(const std::string& section, const std::string& key, const std::string& value) override;

 private:
  using Sections = std::map<std::string, std::map<std::string, std::string>>;
  Sections Load() const;
  std::string path_;
};

// $XDG_CONFIG_HOME/vorpa/vorpa.conf, or ~/.config/vorpa/vorpa.conf.
std::string DefaultSettingsPath();

}  // namespace vorpa
