#include "platform/rar/unrar_library.h"

#include <dlfcn.h>

#include <cstdlib>

namespace vorpa {
namespace {

constexpr const char* kDefaultName = "libunrar.so.5";

std::string& OverrideName() {
  static std::string name;
  return name;
}

std::string LibraryName() {
  if (!OverrideName().empty()) return OverrideName();
  const char* fromEnvironment = std::getenv("VORPA_UNRAR_LIB");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return kDefaultName;
}

template <typename Fn>
Fn Find(void* library, const std::string& libraryName, const char* symbol) {
  void* address = ::dlsym(library, symbol);
  if (address == nullptr) {
    throw RarLibraryError("The RAR library " + libraryName + " has no function " + symbol);
  }
  return reinterpret_cast<Fn>(address);
}

}  // namespace

const UnrarFunctions& Unrar() {
  static UnrarFunctions functions;
  static std::string loadedName;
  const std::string name = LibraryName();
  if (functions.OpenArchiveEx != nullptr && name == loadedName) return functions;

  // The handle stays open for the life of the process: archives opened
  // through it may outlive any one call.
  void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    throw RarLibraryError("The RAR library " + name + " cannot be loaded" +
                          (reason != nullptr ? std::string(": ") + reason : std::string()));
  }
  UnrarFunctions found;
  found.OpenArchiveEx = Find<unrar::OpenArchiveExFn>(library, name, "RAROpenArchiveEx");
  found.ReadHeaderEx = Find<unrar::ReadHeaderExFn>(library, name, "RARReadHeaderEx");
  found.ProcessFile = Find<unrar::ProcessFileFn>(library, name, "RARProcessFile");
  found.CloseArchive = Find<unrar::CloseArchiveFn>(library, name, "RARCloseArchive");
  functions = found;
  loadedName = name;
  return functions;
}

void SetUnrarLibraryName(const std::string& name) {
  OverrideName() = name;
}

}  // namespace vorpa
