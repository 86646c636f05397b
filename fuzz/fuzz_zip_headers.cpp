// Any bytes opened as an archive by the zip component: the listing must end,
// never read out of bounds, never move backwards, and give every entry it
// counts.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "tests/support/files.h"
#include "zipcomponent/zip_unzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vorpa::testing::TempFolder folder;
  const std::string archive = folder / "fuzz.zip";
  // A new file each time: rewriting one in place makes the file system flush it.
  std::filesystem::remove(archive);
  vorpa::testing::WriteBytes(archive, vorpa::testing::Bytes(data, data + size));

  vorpazip::ZipUnzip zip;
  zip.SetFilename(archive);
  const int32_t listed = zip.GetEntryNum();
  // Every local header takes at least 30 bytes.
  if (static_cast<size_t>(listed) > size / 30) __builtin_trap();
  size_t nameBytes = 0;
  for (int32_t i = 1; i <= listed; ++i) nameBytes += zip.GetEntry(i).Filename.size();
  if (nameBytes > size) __builtin_trap();
  return 0;
}
