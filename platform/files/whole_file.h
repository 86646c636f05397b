#pragma once
// The one way a file made from bytes in memory reaches the disk: all of it or
// none of it under its name.

#include <string>
#include <string_view>

namespace vorpa {

// How mode is taken: as for any new file (less the umask), or exactly.
enum class ModeBits { kLessUmask, kExact };

// Puts bytes under path (replacing what is there) once they are on the disk,
// then makes the name durable. 0, or the errno value; on failure nothing new
// is left under path or beside it.
int WriteWholeFile(const std::string& path, std::string_view bytes, unsigned mode = 0666,
                   ModeBits bits = ModeBits::kLessUmask);

}  // namespace vorpa
