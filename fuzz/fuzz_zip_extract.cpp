// Any bytes extracted by the zip component and its engine with stored paths
// on: whatever the member names say, everything lands inside the chosen folder,
// as plain files and folders without set-id bits.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/desktop/paths.h"
#include "platform/zipit/zipit.h"
#include "tests/support/files.h"
#include "zipcomponent/zip_unzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  // libFuzzer reads the engine's coverage counters after every run: the engine
  // must stay mapped when the component closes it.
  static void* const engine = ::dlopen((vorpa::SystemFolder() + vorpa::zipit::kLibraryName).c_str(),
                                       RTLD_NOW | RTLD_NODELETE);
  (void)engine;
  const vorpa::testing::TempFolder outer;
  const fs::path in = outer / "in";
  const fs::path out = outer / "out";
  fs::create_directory(in);
  fs::create_directory(out);
  const fs::path archive = in / "fuzz.zip";
  vorpa::testing::WriteBytes(archive, vorpa::testing::Bytes(data, data + size));

  vorpazip::ZipUnzip zip;
  zip.SetFilename(archive);
  zip.Extract(vorpazip::zipDefault, true, true, out);

  for (const auto& entry : fs::recursive_directory_iterator(outer.str())) {
    const fs::path& path = entry.path();
    if (path == in || path == archive || path == out) continue;
    if (*fs::relative(path, outer.str()).begin() != "out") std::abort();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) std::abort();
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) std::abort();
    if ((st.st_mode & (S_ISUID | S_ISGID)) != 0) std::abort();
  }
  return 0;
}
