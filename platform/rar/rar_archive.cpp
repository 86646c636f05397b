#include "platform/rar/rar_archive.h"

#include <locale.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "platform/rar/unrar_library.h"

namespace vorpa {
namespace {

constexpr unsigned kCommentChars = 16384;

// The library turns names between its wide form and bytes with the calling
// thread's locale; under the "C" locale every non-ASCII name would be lost.
class Utf8LocaleScope {
 public:
  Utf8LocaleScope() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (utf8 != locale_t{}) previous_ = ::uselocale(utf8);
  }
  ~Utf8LocaleScope() {
    if (previous_ != locale_t{}) ::uselocale(previous_);
  }
  Utf8LocaleScope(const Utf8LocaleScope&) = delete;
  Utf8LocaleScope& operator=(const Utf8LocaleScope&) = delete;

 private:
  locale_t previous_{};
};

// Lets data and volume-change notices through; refuses every question (a
// password, the name of a missing volume), so the library never waits.
int RefusingCallback(unsigned message, long /*userData*/, long /*p1*/, long p2) {
  switch (message) {
    case unrar::kProcessData:
      return 1;
    case unrar::kChangeVolume:
    case unrar::kChangeVolumeW:
      return p2 == unrar::kVolumeAsk ? -1 : 1;
    default:
      return -1;
  }
}

bool IsSpecialUnixFile(unsigned attributes) {
  const unsigned type = attributes & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK;
}

}  // namespace

RarArchive::RarArchive(const std::string& path, Mode mode) {
  const UnrarFunctions& library = Unrar();
  std::string name = path;
  std::vector<char> comment(kCommentChars + 1, '\0');
  unrar::OpenArchiveDataEx data{};
  data.ArcName = name.data();
  data.OpenMode = mode == Mode::kList ? unrar::kOpenList : unrar::kOpenExtract;
  data.CmtBuf = comment.data();
  data.CmtBufSize = kCommentChars;
  data.Callback = RefusingCallback;

  Utf8LocaleScope utf8;
  handle_ = library.OpenArchiveEx(&data);
  openResult_ = static_cast<int>(data.OpenResult);
  if (openResult_ == unrar::kSuccess && handle_ == nullptr) openResult_ = unrar::kUnknownError;
  if (openResult_ != unrar::kSuccess) {
    // A failed open may still hand back a handle; it is released here so
    // that nothing more is ever asked of it.
    if (handle_ != nullptr) library.CloseArchive(handle_);
    handle_ = nullptr;
    return;
  }
  if (data.CmtState == 1) comment_ = std::string(comment.data());
  header_ = std::make_unique<unrar::HeaderDataEx>();
}

RarArchive::~RarArchive() {
  if (handle_ != nullptr) Unrar().CloseArchive(handle_);
}

int RarArchive::ReadHeader(RarMember& member) {
  if (handle_ == nullptr) return unrar::kBadArchive;
  *header_ = unrar::HeaderDataEx{};
  Utf8LocaleScope utf8;
  const int status = Unrar().ReadHeaderEx(handle_, header_.get());
  if (status != unrar::kSuccess) return status;
  const unrar::HeaderDataEx& h = *header_;
  member.name = std::string(h.FileName, strnlen(h.FileName, sizeof h.FileName));
  member.unpackedSize = (uint64_t{h.UnpSizeHigh} << 32) | h.UnpSize;
  member.directory = (h.Flags & unrar::kHeaderDirectory) != 0;
  member.encrypted = (h.Flags & unrar::kHeaderEncrypted) != 0;
  member.redirection = h.RedirType != unrar::kRedirNone ||
                       (h.HostOS == unrar::kHostUnix && (h.FileAttr & S_IFMT) == S_IFLNK);
  member.special = h.HostOS == unrar::kHostUnix && IsSpecialUnixFile(h.FileAttr);
  return status;
}

int RarArchive::Process(int operation, const std::string& destination) {
  if (handle_ == nullptr) return unrar::kBadArchive;
  std::string name = destination;
  Utf8LocaleScope utf8;
  return Unrar().ProcessFile(handle_, operation, nullptr,
                             destination.empty() ? nullptr : name.data());
}

}  // namespace vorpa
