#pragma once
// Loads the UnRAR library inside the RAR helper process and finds the
// functions the helper calls. The library is looked up by name through the
// dynamic loader: the name the program passed, else $VORPA_UNRAR_LIB, else
// "libunrar.so.5".

#include <string>

#include "platform/loader/shared_library.h"
#include "platform/rar/unrar_api.h"

namespace vorpa {

struct UnrarFunctions {
  unrar::OpenArchiveExFn OpenArchiveEx = nullptr;
  unrar::ReadHeaderExFn ReadHeaderEx = nullptr;
  unrar::ProcessFileFn ProcessFile = nullptr;
  unrar::CloseArchiveFn CloseArchive = nullptr;
};

class UnrarLibrary {
 public:
  // false, with the reason in Error(), when the library or one of its
  // functions cannot be found. An empty name takes the default.
  bool Load(const std::string& name);
  const UnrarFunctions& Functions() const { return functions_; }
  const std::string& Error() const { return error_; }

 private:
  SharedLibrary library_;
  UnrarFunctions functions_;
  std::string error_;
};

}  // namespace vorpa
