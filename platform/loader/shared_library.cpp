#include "platform/loader/shared_library.h"

#include <dlfcn.h>

namespace vorpa {

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

bool SharedLibrary::Open(const std::string& nameOrPath) {
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = ::dlopen(nameOrPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = ::dlerror();
    error_ = reason != nullptr ? reason : "unknown reason";
    return false;
  }
  error_.clear();
  return true;
}

void* SharedLibrary::Symbol(const char* name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace vorpa
