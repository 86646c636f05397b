#pragma once
// One open RAR archive (or volume set, from its first volume) in the UnRAR
// library, closed when the object goes. The library is told never to ask for
// anything: password requests are refused, so an encrypted member or archive
// fails with kMissingPassword instead of waiting, and a missing volume fails
// instead of being asked for. Names cross the library as UTF-8 whatever the
// process locale is.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/rar/unrar_api.h"

namespace vorpa {

struct RarMember {
  // The stored name, UTF-8, as the library reports it (outside input).
  std::string name;
  uint64_t unpackedSize = 0;
  bool directory = false;
  bool encrypted = false;
  // A symbolic or hard link, a junction or a file copy: extracting it would
  // make the library create a link or read another file.
  bool redirection = false;
  // A device, pipe or socket recorded by a Unix archiver.
  bool special = false;
};

class RarArchive {
 public:
  enum class Mode { kList, kExtract };

  // Throws RarLibraryError when the library cannot be loaded.
  RarArchive(const std::string& path, Mode mode);
  ~RarArchive();
  RarArchive(const RarArchive&) = delete;
  RarArchive& operator=(const RarArchive&) = delete;

  // The library's open status: 0 when the archive is open. Otherwise nothing
  // is open and the other calls return kBadArchive without asking the library.
  int OpenResult() const { return openResult_; }
  // The archive comment, when the library read it whole.
  const std::optional<std::string>& Comment() const { return comment_; }

  // Status of reading the next member's header into member (kEndArchive at
  // the normal end).
  int ReadHeader(RarMember& member);
  // Tests, skips or extracts the member just read; destination is the full
  // path of the file to write (empty: none).
  int Process(int operation, const std::string& destination);

 private:
  void* handle_ = nullptr;
  int openResult_ = unrar::kBadArchive;
  std::optional<std::string> comment_;
  std::unique_ptr<unrar::HeaderDataEx> header_;
};

}  // namespace vorpa
