#pragma once
// The UnRAR library's published interface, declared here because its own header
// does not compile as C++. The library's records are byte-packed; on Unix its
// wchar_t is 4 bytes and its LPARAM is a long. The size checks below pin the
// layouts to the library's.

#include <cstddef>

namespace vorpa::unrar {

// Status codes returned by the library.
inline constexpr int kSuccess = 0;
inline constexpr int kEndArchive = 10;
inline constexpr int kNoMemory = 11;
inline constexpr int kBadData = 12;
inline constexpr int kBadArchive = 13;
inline constexpr int kUnknownFormat = 14;
inline constexpr int kOpenError = 15;
inline constexpr int kCreateError = 16;
inline constexpr int kCloseError = 17;
inline constexpr int kReadError = 18;
inline constexpr int kWriteError = 19;
inline constexpr int kSmallBuffer = 20;
inline constexpr int kUnknownError = 21;
inline constexpr int kMissingPassword = 22;
inline constexpr int kBadPassword = 24;

// Open modes.
inline constexpr unsigned kOpenList = 0;
inline constexpr unsigned kOpenExtract = 1;

// Flags of an opened archive.
inline constexpr unsigned kArchiveSolid = 0x0008;

// Operations of ProcessFile.
inline constexpr int kSkip = 0;
inline constexpr int kTest = 1;
inline constexpr int kExtract = 2;

// Callback messages and the volume-change modes they carry.
inline constexpr unsigned kChangeVolume = 0;
inline constexpr unsigned kProcessData = 1;
inline constexpr unsigned kNeedPassword = 2;
inline constexpr unsigned kChangeVolumeW = 3;
inline constexpr unsigned kNeedPasswordW = 4;
inline constexpr long kVolumeAsk = 0;

// Member header flags.
inline constexpr unsigned kHeaderSplitBefore = 0x01;  // continued from the previous volume
inline constexpr unsigned kHeaderSplitAfter = 0x02;   // continued in the next volume
inline constexpr unsigned kHeaderEncrypted = 0x04;
inline constexpr unsigned kHeaderDirectory = 0x20;

// Redirection kinds of a member (links and file copies); 0 is a plain member.
// The library reports the kind only to a caller that offers a buffer for the
// target's name.
inline constexpr unsigned kRedirNone = 0;
inline constexpr unsigned kRedirHardLink = 4;
inline constexpr unsigned kRedirFileCopy = 5;

// Host systems.
inline constexpr unsigned kHostUnix = 3;

using CallbackFn = int (*)(unsigned message, long userData, long p1, long p2);

#pragma pack(push, 1)

struct OpenArchiveDataEx {
  char* ArcName;
  wchar_t* ArcNameW;
  unsigned OpenMode;
  unsigned OpenResult;
  char* CmtBuf;
  unsigned CmtBufSize;
  unsigned CmtSize;
  unsigned CmtState;
  unsigned Flags;
  CallbackFn Callback;
  long UserData;
  unsigned OpFlags;
  wchar_t* CmtBufW;
  unsigned Reserved[25];
};

struct HeaderDataEx {
  char ArcName[1024];
  wchar_t ArcNameW[1024];
  char FileName[1024];
  wchar_t FileNameW[1024];
  unsigned Flags;
  unsigned PackSize;
  unsigned PackSizeHigh;
  unsigned UnpSize;
  unsigned UnpSizeHigh;
  unsigned HostOS;
  unsigned FileCRC;
  unsigned FileTime;
  unsigned UnpVer;
  unsigned Method;
  unsigned FileAttr;
  char* CmtBuf;
  unsigned CmtBufSize;
  unsigned CmtSize;
  unsigned CmtState;
  unsigned DictSize;
  unsigned HashType;
  char Hash[32];
  unsigned RedirType;
  wchar_t* RedirName;
  unsigned RedirNameSize;
  unsigned DirTarget;
  unsigned MtimeLow;
  unsigned MtimeHigh;
  unsigned CtimeLow;
  unsigned CtimeHigh;
  unsigned AtimeLow;
  unsigned AtimeHigh;
  unsigned Reserved[988];
};

#pragma pack(pop)

static_assert(sizeof(OpenArchiveDataEx) == 176);
static_assert(offsetof(OpenArchiveDataEx, CmtBufW) == 68);
static_assert(sizeof(HeaderDataEx) == 14340);
static_assert(offsetof(HeaderDataEx, RedirType) == 10344);

using OpenArchiveExFn = void* (*)(OpenArchiveDataEx*);
using ReadHeaderExFn = int (*)(void*, HeaderDataEx*);
using ProcessFileFn = int (*)(void*, int, char*, char*);
using CloseArchiveFn = int (*)(void*);

}  // namespace vorpa::unrar
