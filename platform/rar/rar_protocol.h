#pragma once
// What the program and its RAR helper process say to each other over their
// socket pair. The program sends one command byte at a time; the helper answers
// each with events: a fixed record, then trailing bytes (a name, a comment, a
// member's decoded data). Both ends come from one build, so records cross as
// they are laid out in memory.

#include <cstddef>
#include <cstdint>

namespace vorpa::rar_protocol {

// The helper's socket, as the program hands it over.
inline constexpr int kHelperChannel = 3;

enum class Command : char {
  kReadHeader = 'h',
  kSkip = 's',
  kTest = 't',
  kExtract = 'x',
};

enum class Event : uint32_t {
  kLibraryMissing = 1,  // trailing bytes: the reason; the helper then ends
  kOpened,              // OpenedRecord, the comment when there is one
  kHeader,              // HeaderRecord, the stored name (+ a kCopy member's source)
  kData,                // a run of the member's decoded bytes (kExtract)
  kProgress,            // the library decoded more (kTest), nothing attached
  kProcessed,           // ProcessedRecord: the member is done
};

struct EventHead {
  Event event;
  uint32_t recordSize;
  uint64_t trailingSize;
};

struct OpenedRecord {
  int32_t status = 0;
  uint32_t hasComment = 0;
};

// Member flags.
inline constexpr uint32_t kDirectory = 1;
inline constexpr uint32_t kEncrypted = 2;
inline constexpr uint32_t kRedirection = 4;
inline constexpr uint32_t kSpecial = 8;
// A hard link or file copy: the member holds the bytes of the earlier member
// named after its own name.
inline constexpr uint32_t kCopy = 16;

struct HeaderRecord {
  int32_t status = 0;
  uint32_t flags = 0;
  // Permission bits recorded by the archive; 0 when it recorded none.
  uint32_t mode = 0;
  // Bytes of the trailing data that are the member's own name.
  uint32_t nameSize = 0;
  uint64_t unpackedSize = 0;
  // Nanoseconds since 1970; 0 when the archive recorded no time.
  int64_t modifiedNs = 0;
};

struct ProcessedRecord {
  int32_t status = 0;
};

// Writes one event whole (retrying short writes, never raising SIGPIPE).
bool SendEvent(int fd, Event event, const void* record, uint32_t recordSize,
               const void* trailing = nullptr, uint64_t trailingSize = 0);

// Reads exactly size bytes. waitMs < 0 waits as long as it takes; otherwise
// gives up (false) when nothing arrives for waitMs. false at the end of the
// stream or on an error.
bool ReceiveExactly(int fd, void* buffer, size_t size, int waitMs = -1);

}  // namespace vorpa::rar_protocol
