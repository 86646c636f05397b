#include "platform/zipit/zipit_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vorpa::zipit {

std::string ComponentFolder() {
  if (const char* folder = std::getenv("VORPA_SYSDIR"); folder != nullptr && *folder != '\0') {
    std::string text = folder;
    if (text.back() != '/') text += '/';
    return text;
  }
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto folder = error ? std::filesystem::path(".") : program.parent_path();
  return (folder / ".." / "lib" / "vorpapro").string() + "/";
}

ZipitLibrary::~ZipitLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* ZipitLibrary::Handle() {
  if (handle_ == nullptr) {
    handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* reason = ::dlerror();
      throw EngineMissing(53, "The zip engine cannot be loaded: " + path_ +
                                  (reason != nullptr ? std::string(" (") + reason + ")" : ""));
    }
  }
  return handle_;
}

void* ZipitLibrary::Symbol(const char* name) {
  void* symbol = ::dlsym(Handle(), name);
  if (symbol == nullptr) {
    throw EngineMissing(453, std::string("The zip engine has no function ") + name + ": " + path_);
  }
  return symbol;
}

FlushArchiveFn ZipitLibrary::FlushArchive() {
  return reinterpret_cast<FlushArchiveFn>(::dlsym(Handle(), "FlushArchive"));
}

}  // namespace vorpa::zipit
