// A stand-in for the UnRAR library that misbehaves on demand, for the tests of
// the helper process: an archive of one 1 MiB member "big.bin" whose
// extraction, as $VORPA_FAKE_UNRAR says, completes ("" or unset), crashes
// part-way ("crash"), is killed from outside part-way ("killed") or stops
// answering part-way ("hang"), or waits part-way until a file appears
// ("wait:PATH"). $VORPA_FAKE_UNRAR_NAME renames the member. Listing always
// completes. With
// "slow-solid" the archive is solid and decoding takes a second: a skip decodes
// without a word, as the real library does, a test or extraction reports each
// run of bytes. With "slow-start" opening the archive takes two seconds.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/rar/unrar_api.h"

namespace {

using namespace vorpa::unrar;

struct FakeArchive {
  CallbackFn callback = nullptr;
  long userData = 0;
  bool extract = false;
  int headersRead = 0;
};

constexpr unsigned kMemberSize = 1 << 20;
constexpr unsigned kChunk = 64 * 1024;

std::string Behaviour() {
  const char* how = std::getenv("VORPA_FAKE_UNRAR");
  return how != nullptr ? how : "";
}

void Misbehave() {
  const std::string behaviour = Behaviour();
  if (behaviour == "killed") ::raise(SIGKILL);
  if (behaviour == "crash") ::raise(SIGSEGV);
  if (behaviour == "hang") {
    for (;;) ::pause();
  }
  if (behaviour.rfind("wait:", 0) == 0) {
    while (::access(behaviour.c_str() + 5, F_OK) != 0) ::usleep(1000);
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* RAROpenArchiveEx(OpenArchiveDataEx* data) {
  if (Behaviour() == "slow-start") std::this_thread::sleep_for(std::chrono::seconds(2));
  data->OpenResult = kSuccess;
  data->CmtState = 0;
  data->Flags = Behaviour() == "slow-solid" ? kArchiveSolid : 0;
  return new FakeArchive{data->Callback, data->UserData, data->OpenMode == kOpenExtract, 0};
}

__attribute__((visibility("default"))) int RARReadHeaderEx(void* handle, HeaderDataEx* header) {
  auto* archive = static_cast<FakeArchive*>(handle);
  if (archive->headersRead++ > 0) return kEndArchive;
  const char* name = std::getenv("VORPA_FAKE_UNRAR_NAME");
  std::strcpy(header->FileName, name != nullptr ? name : "big.bin");
  header->UnpSize = kMemberSize;
  header->HostOS = kHostUnix;
  header->FileAttr = 0100644;
  return kSuccess;
}

__attribute__((visibility("default"))) int RARProcessFile(void* handle, int operation, char*,
                                                          char*) {
  auto* archive = static_cast<FakeArchive*>(handle);
  const bool slow = Behaviour() == "slow-solid";
  const auto decodeTime = std::chrono::milliseconds(slow ? 1000 : 0) / (kMemberSize / kChunk);
  if (operation == kSkip) {
    if (slow && archive->extract) std::this_thread::sleep_for(decodeTime * (kMemberSize / kChunk));
    return kSuccess;
  }
  std::vector<char> chunk(kChunk, 'z');
  for (unsigned done = 0; done < kMemberSize; done += kChunk) {
    if (archive->extract && done == kMemberSize / 2) Misbehave();
    std::this_thread::sleep_for(decodeTime);
    archive->callback(kProcessData, archive->userData, reinterpret_cast<long>(chunk.data()),
                      kChunk);
  }
  return kSuccess;
}

__attribute__((visibility("default"))) int RARCloseArchive(void* handle) {
  delete static_cast<FakeArchive*>(handle);
  return kSuccess;
}

}  // extern "C"
