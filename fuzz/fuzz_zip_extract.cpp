// Any bytes extracted by the zip component and its engine, with stored paths
// and then flat (where a member whose name is taken keeps its folders):
// whatever the member names say, everything lands inside the chosen folder, as
// plain files and folders without set-id bits.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "tests/support/files.h"
#include "zipcomponent/zip_unzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  // One component for the whole run, as the program keeps one: libFuzzer reads
  // the engine's coverage counters after every input, so the engine that the
  // component loads must never be closed.
  static vorpazip::ZipUnzip& zip = *new vorpazip::ZipUnzip;
  const vorpa::testing::TempFolder outer;
  const fs::path in = outer / "in";
  const fs::path out = outer / "out";
  fs::create_directory(in);
  fs::create_directory(out);
  const fs::path archive = in / "fuzz.zip";
  vorpa::testing::WriteBytes(archive, vorpa::testing::Bytes(data, data + size));

  zip.SetFilename(archive);
  try {
    zip.Extract(vorpazip::zipDefault, true, true, out);
    zip.Extract(vorpazip::zipDefault, false, true, out);
  } catch (const vorpazip::ComponentError&) {
    // Refused as no archive: what the user is told, and nothing is written.
  }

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
