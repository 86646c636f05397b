#include "platform/zipit/zipit_library.h"

#include <dlfcn.h>

namespace vorpa::zipit {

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

SetProgressHandlerFn ZipitLibrary::SetProgressHandler() {
  return reinterpret_cast<SetProgressHandlerFn>(::dlsym(Handle(), "SetProgressHandler"));
}

}  // namespace vorpa::zipit
