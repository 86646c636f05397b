#pragma once
// An archive opened read-only for extraction, kept open while a batch of
// ExtractFile calls runs on it.

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace vorpa::zipit {

// Each stored name's first member (by the name's bytes, whatever its
// encoding): of two members with one name, the first is the one found.
std::unordered_map<std::string, zip_uint64_t> FirstIndexByName(zip_t* zip);

class ReadArchive {
 public:
  // nullptr when the file is no zip archive libzip can read. An archive behind
  // a stub (our self-extractor) is read from its real start.
  static std::unique_ptr<ReadArchive> Open(const std::string& path, const struct stat& st);
  ~ReadArchive();
  ReadArchive(const ReadArchive&) = delete;
  ReadArchive& operator=(const ReadArchive&) = delete;

  // Whether path still names the file that was opened, unchanged.
  bool Matches(const std::string& path, const struct stat& st) const;
  zip_t* archive() const { return zip_; }

  // The first member whose stored name has exactly these bytes, whatever its
  // encoding: callers hand back the names as the local headers list them.
  std::optional<zip_uint64_t> Find(const std::string& storedName);
  // The name the member is written under. Names from DOS and Windows systems
  // without the UTF-8 flag are code page 437 and are decoded to UTF-8; names
  // from other systems keep their bytes, so a Linux name that is not valid
  // UTF-8 comes back as it was packed.
  std::string NameOnDisk(zip_uint64_t index) const;

 private:
  ReadArchive(std::string path, const struct stat& st, zip_t* zip)
      : path_(std::move(path)), st_(st), zip_(zip) {}
  std::string path_;
  struct stat st_;
  zip_t* zip_;
  std::unordered_map<std::string, zip_uint64_t> byStoredName_;
};

}  // namespace vorpa::zipit
