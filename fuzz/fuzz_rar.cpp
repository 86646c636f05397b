// Hands any bytes to the RAR extraction as an archive and checks that nothing
// it does lands outside the archive's folder, whatever the library reads.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "join/rar_joiner.h"
#include "tests/support/files.h"
#include "tests/support/scripted_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vorpa::testing::TempFolder;
  using vorpa::testing::TestForm;
  TempFolder outer;
  const std::filesystem::path folder = outer / "in";
  std::filesystem::create_directory(folder);
  const std::string archive = (folder / "fuzz.rar").string();
  std::ofstream(archive, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  TestForm form{"ing"};
  form.form.CheckDest.checked = true;
  vorpa::PegarRar(form.form.Jobs(), {archive, form.form.CheckDest.checked});

  for (const auto& entry : std::filesystem::directory_iterator(outer.str())) {
    if (entry.path() != folder) std::abort();
  }
  return 0;
}
