#pragma once
// VorpaZip: a small zip toolkit. Name an archive in Filename, then add files to
// it, extract or delete members, with a progress event before each file and a
// completion event carrying the number of files that succeeded. Compressing and
// extracting are handed to the zip engine (libzipit.so) one file at a time.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorpazip {

enum ZipAction : int32_t { zipDefault = 1, zipFreshen = 2, zipUpdate = 3 };

enum ZipLevel : int32_t {
  zipStore = 0,
  zipLevel1 = 1,
  zipSuperFast = 2,
  zipFast = 3,
  zipLevel4 = 4,
  zipNormal = 5,
  zipLevel6 = 6,
  zipLevel7 = 7,
  zipLevel8 = 8,
  zipMax = 9,
};

// An error raised beneath the component (a missing engine, an unreadable
// archive). Callers show what() to the user.
class ComponentError : public std::runtime_error {
 public:
  ComponentError(int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int32_t number() const { return number_; }

 private:
  int32_t number_;
};

// The host's side of the component's events; every handler defaults to nothing.
class ZipUnzipEvents {
 public:
  virtual ~ZipUnzipEvents() = default;
  virtual void OnArchiveUpdate() {}
  virtual void OnZipProgress(int16_t /*percentage*/, const std::string& /*filename*/) {}
  virtual void OnZipComplete(int32_t /*successful*/) {}
  virtual void OnUnzipProgress(int16_t /*percentage*/, const std::string& /*filename*/) {}
  virtual void OnUnzipComplete(int32_t /*successful*/) {}
  virtual void OnDeleteProgress(int16_t /*percentage*/, const std::string& /*filename*/) {}
  virtual void OnDeleteComplete(int32_t /*successful*/) {}
  // One pass of the host's pending user-interface events.
  virtual void DoEvents() {}
};

class ZipUnzip {
 public:
  ZipUnzip();
  ~ZipUnzip();
  ZipUnzip(const ZipUnzip&) = delete;
  ZipUnzip& operator=(const ZipUnzip&) = delete;

  void SetEvents(ZipUnzipEvents* events) { events_ = events; }

  const std::string& Filename() const { return filename_; }
  void SetFilename(const std::string& filename);

  int32_t Add(const std::vector<std::string>& files, ZipAction action, bool storePathInfo,
              bool recurseSubFolders, bool useDOS83, ZipLevel compressionLevel);
  int32_t Extract(ZipAction action, bool usePathInfo, bool overwrite, const std::string& path);

 private:
  std::string filename_;
  ZipUnzipEvents* events_ = nullptr;
};

}  // namespace vorpazip
