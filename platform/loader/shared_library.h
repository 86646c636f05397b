#pragma once
// A shared library opened through the dynamic loader (by name, searched on the
// loader's path, or by path) and closed when the object goes. Its symbols stay
// local to it, so two components can never resolve to each other's functions.

#include <string>

namespace vorpa {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // false, with the loader's reason in Error(), when it cannot be loaded.
  bool Open(const std::string& nameOrPath);
  bool IsOpen() const { return handle_ != nullptr; }
  // nullptr when the library is not open or has no such symbol.
  void* Symbol(const char* name) const;
  template <typename Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace vorpa
