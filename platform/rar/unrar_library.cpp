#include "platform/rar/unrar_library.h"

#include <cstdlib>

namespace vorpa {
namespace {

std::string LibraryName(const std::string& given) {
  if (!given.empty()) return given;
  const char* fromEnvironment = std::getenv("VORPA_UNRAR_LIB");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return "libunrar.so.5";
}

}  // namespace

bool UnrarLibrary::Load(const std::string& name) {
  const std::string libraryName = LibraryName(name);
  if (!library_.Open(libraryName)) {
    error_ = "The RAR library " + libraryName + " cannot be loaded: " + library_.Error();
    return false;
  }
  UnrarFunctions found;
  found.OpenArchiveEx = library_.Function<unrar::OpenArchiveExFn>("RAROpenArchiveEx");
  found.ReadHeaderEx = library_.Function<unrar::ReadHeaderExFn>("RARReadHeaderEx");
  found.ProcessFile = library_.Function<unrar::ProcessFileFn>("RARProcessFile");
  found.CloseArchive = library_.Function<unrar::CloseArchiveFn>("RARCloseArchive");
  const std::pair<const void*, const char*> needed[] = {
      {reinterpret_cast<const void*>(found.OpenArchiveEx), "RAROpenArchiveEx"},
      {reinterpret_cast<const void*>(found.ReadHeaderEx), "RARReadHeaderEx"},
      {reinterpret_cast<const void*>(found.ProcessFile), "RARProcessFile"},
      {reinterpret_cast<const void*>(found.CloseArchive), "RARCloseArchive"},
  };
  for (const auto& [address, symbol] : needed) {
    if (address == nullptr) {
      error_ = "The RAR library " + libraryName + " has no function " + symbol;
      return false;
    }
  }
  functions_ = found;
  return true;
}

}  // namespace vorpa
