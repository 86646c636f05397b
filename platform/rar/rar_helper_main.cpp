// vorpa-rar-helper ARCHIVE list|extract [LIBRARY]: the only process that runs
// the UnRAR library. The library has crashed on hostile archives; here a crash
// or a hang costs this process alone, and the program tells the user the
// archive is damaged. The helper writes no file: members are decoded in the
// library's test mode and their bytes go to the program, which alone decides
// where they land. The library is never left waiting for an answer: password
// requests and requests for a missing volume are refused.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/rar/rar_protocol.h"
#include "platform/rar/unrar_library.h"

namespace vorpa {
namespace {

namespace rp = rar_protocol;

constexpr unsigned kCommentChars = 16384;
constexpr unsigned kRedirNameChars = 4096;
// From 1601 to 1970 in the 100 ns units of the library's times.
constexpr uint64_t kUnixEpochTicks = 116444736000000000ull;

struct Session {
  int channel = rp::kHelperChannel;
  // Decoded bytes go to the program (extraction) or are only announced (test).
  bool sendData = false;
  // In a solid archive a skipped member is decoded all the same, and the
  // library reports none of it: skipped as a test, it reports every run, so
  // a long member is not taken for a hung library.
  bool skipByTesting = false;
  bool channelLost = false;
  // The member last read goes on in the next volume, and the one skipped
  // last did: its part there is its own, not a member.
  bool splitAfter = false;
  bool skippedSplit = false;
};

int LibraryCallback(unsigned message, long userData, long p1, long p2) {
  Session& session = *reinterpret_cast<Session*>(userData);
  switch (message) {
    case unrar::kProcessData: {
      const bool sent =
          session.sendData
              ? rp::SendEvent(session.channel, rp::Event::kData, nullptr, 0,
                              reinterpret_cast<const void*>(p1), static_cast<uint64_t>(p2))
              : rp::SendEvent(session.channel, rp::Event::kProgress, nullptr, 0);
      session.channelLost = session.channelLost || !sent;
      return sent ? 1 : -1;
    }
    case unrar::kChangeVolume:
    case unrar::kChangeVolumeW:
      return p2 == unrar::kVolumeAsk ? -1 : 1;
    default:
      return -1;  // a password, or anything else the library would wait for
  }
}

bool IsSpecialUnixFile(unsigned attributes) {
  const unsigned type = attributes & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK;
}

// Permission bits, when the library reports the member's attributes as a
// Unix mode (it converts those of other systems on Unix).
uint32_t PermissionBits(unsigned attributes) {
  const unsigned type = attributes & S_IFMT;
  return type == S_IFREG || type == S_IFDIR ? (attributes & 07777) : 0;
}

// The target of a hard link or file copy, UTF-8; empty when it cannot be
// converted.
std::string RedirectionTarget(const unrar::HeaderDataEx& h) {
  if (h.RedirName == nullptr) return {};
  std::wstring wide(h.RedirName, wcsnlen(h.RedirName, h.RedirNameSize));
  std::string bytes(wide.size() * MB_CUR_MAX + 1, '\0');
  const size_t size = std::wcstombs(bytes.data(), wide.c_str(), bytes.size());
  if (size == static_cast<size_t>(-1)) return {};
  bytes.resize(size);
  return bytes;
}

int64_t ModifiedNs(const unrar::HeaderDataEx& h) {
  const uint64_t ticks = (uint64_t{h.MtimeHigh} << 32) | h.MtimeLow;
  if (ticks <= kUnixEpochTicks) return 0;
  return static_cast<int64_t>(ticks - kUnixEpochTicks) * 100;
}

bool SendHeader(Session& session, int status, const unrar::HeaderDataEx& h) {
  rp::HeaderRecord record;
  record.status = status;
  std::string name;
  if (status == unrar::kSuccess) {
    name.assign(h.FileName, strnlen(h.FileName, sizeof h.FileName));
    record.nameSize = static_cast<uint32_t>(name.size());
    record.unpackedSize = (uint64_t{h.UnpSizeHigh} << 32) | h.UnpSize;
    const bool unixHost = h.HostOS == unrar::kHostUnix;
    if ((h.Flags & unrar::kHeaderDirectory) != 0) record.flags |= rp::kDirectory;
    if ((h.Flags & unrar::kHeaderEncrypted) != 0) record.flags |= rp::kEncrypted;
    const bool copy = h.RedirType == unrar::kRedirHardLink || h.RedirType == unrar::kRedirFileCopy;
    const std::string target = copy ? RedirectionTarget(h) : std::string();
    if (!target.empty()) {
      record.flags |= rp::kCopy;
      name += target;
    } else if (h.RedirType != unrar::kRedirNone || (unixHost && (h.FileAttr & S_IFMT) == S_IFLNK)) {
      record.flags |= rp::kRedirection;
    }
    if (unixHost && IsSpecialUnixFile(h.FileAttr)) record.flags |= rp::kSpecial;
    record.mode = PermissionBits(h.FileAttr);
    record.modifiedNs = ModifiedNs(h);
  }
  return rp::SendEvent(session.channel, rp::Event::kHeader, &record, sizeof record, name.data(),
                       name.size());
}

int Serve(const UnrarFunctions& library, void* handle, Session& session) {
  auto header = std::make_unique<unrar::HeaderDataEx>();
  std::vector<wchar_t> redirName(kRedirNameChars);
  char command = 0;
  while (rp::ReceiveExactly(session.channel, &command, 1)) {
    if (command == static_cast<char>(rp::Command::kReadHeader)) {
      int status = unrar::kSuccess;
      // A member skipped in one volume comes back as its part in each later
      // one: those parts are passed over here, so each member is told once.
      for (;;) {
        *header = unrar::HeaderDataEx{};
        header->RedirName = redirName.data();
        header->RedirNameSize = kRedirNameChars;
        status = library.ReadHeaderEx(handle, header.get());
        if (status != unrar::kSuccess || !session.skippedSplit ||
            (header->Flags & unrar::kHeaderSplitBefore) == 0) {
          break;
        }
        session.skippedSplit = (header->Flags & unrar::kHeaderSplitAfter) != 0;
        status = library.ProcessFile(handle, unrar::kSkip, nullptr, nullptr);
        if (status != unrar::kSuccess) break;
      }
      session.skippedSplit = false;
      session.splitAfter = (header->Flags & unrar::kHeaderSplitAfter) != 0;
      if (!SendHeader(session, status, *header)) return 1;
      continue;
    }
    session.sendData = command == static_cast<char>(rp::Command::kExtract);
    const bool skip = command == static_cast<char>(rp::Command::kSkip);
    const int operation = skip && !session.skipByTesting ? unrar::kSkip : unrar::kTest;
    session.skippedSplit = operation == unrar::kSkip && session.splitAfter;
    rp::ProcessedRecord done;
    done.status = library.ProcessFile(handle, operation, nullptr, nullptr);
    if (session.channelLost ||
        !rp::SendEvent(session.channel, rp::Event::kProcessed, &done, sizeof done)) {
      return 1;
    }
  }
  return 0;  // the program closed its end: the work is over
}

int Run(const std::string& archive, bool extract, const std::string& libraryName) {
  Session session;
  UnrarLibrary library;
  if (!library.Load(libraryName)) {
    const std::string& reason = library.Error();
    rp::SendEvent(session.channel, rp::Event::kLibraryMissing, nullptr, 0, reason.data(),
                  reason.size());
    return 1;
  }
  const UnrarFunctions& functions = library.Functions();

  std::string name = archive;
  std::vector<char> comment(kCommentChars + 1, '\0');
  unrar::OpenArchiveDataEx data{};
  data.ArcName = name.data();
  data.OpenMode = extract ? unrar::kOpenExtract : unrar::kOpenList;
  data.CmtBuf = comment.data();
  data.CmtBufSize = kCommentChars;
  data.Callback = LibraryCallback;
  data.UserData = reinterpret_cast<long>(&session);
  void* handle = functions.OpenArchiveEx(&data);

  rp::OpenedRecord opened;
  opened.status = static_cast<int32_t>(data.OpenResult);
  if (opened.status == unrar::kSuccess && handle == nullptr) opened.status = unrar::kUnknownError;
  opened.hasComment = opened.status == unrar::kSuccess && data.CmtState == 1 ? 1 : 0;
  const size_t commentSize = opened.hasComment != 0 ? std::strlen(comment.data()) : 0;
  const bool told = rp::SendEvent(session.channel, rp::Event::kOpened, &opened, sizeof opened,
                                  comment.data(), commentSize);
  if (opened.status != unrar::kSuccess) {
    // A failed open may still hand back a handle.
    if (handle != nullptr) functions.CloseArchive(handle);
    return told ? 0 : 1;
  }
  session.skipByTesting = extract && (data.Flags & unrar::kArchiveSolid) != 0;
  const int result = told ? Serve(functions, handle, session) : 1;
  functions.CloseArchive(handle);
  return result;
}

}  // namespace
}  // namespace vorpa

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  // A program killed outright takes its helper with it: a library hung on a
  // hostile archive would otherwise spin on for ever.
  const pid_t program = ::getppid();
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != program) return 1;
  // Ctrl-C at the terminal reaches the whole process group: the program
  // decides how its job stops, and then stops this helper itself.
  ::signal(SIGINT, SIG_IGN);
  // A crash here is expected of hostile archives: leave no core file behind.
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // The library turns names between its wide form and bytes with the locale;
  // under "C" every non-ASCII name would be lost.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return vorpa::Run(argv[1], std::strcmp(argv[2], "extract") == 0, argc > 3 ? argv[3] : "");
}
