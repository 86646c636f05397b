#pragma once
// Loads the UnRAR library at its first use and finds the functions the RAR
// extraction calls. The library is looked up by name through the dynamic
// loader: $VORPA_UNRAR_LIB when set, else "libunrar.so.5".

#include <stdexcept>
#include <string>

#include "platform/rar/unrar_api.h"

namespace vorpa {

// The library or one of its functions cannot be found; what() says which.
class RarLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UnrarFunctions {
  unrar::OpenArchiveExFn OpenArchiveEx = nullptr;
  unrar::ReadHeaderExFn ReadHeaderEx = nullptr;
  unrar::ProcessFileFn ProcessFile = nullptr;
  unrar::CloseArchiveFn CloseArchive = nullptr;
};

// The library's functions, loading it on the first call (and again after the
// name changed). Throws RarLibraryError when it cannot be loaded whole.
const UnrarFunctions& Unrar();

// Overrides the library name; an empty name goes back to the default.
void SetUnrarLibraryName(const std::string& name);

}  // namespace vorpa
