// Packs or extracts through the zip component as the program does, so that a
// whole run can be timed against Info-ZIP's zip and unzip.
//   zip_bench_tool pack ARCHIVE LEVEL ITEM...   (ITEM: a file or a folder/* pattern)
//   zip_bench_tool unpack ARCHIVE DEST
//   zip_bench_tool list FILE                    (prints the number of members)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zipcomponent/zip_unzip.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    vorpazip::ZipUnzip zip;
    if (args.size() >= 4 && args[0] == "pack") {
      zip.SetFilename(args[1]);
      const auto level = static_cast<vorpazip::ZipLevel>(std::atoi(args[2].c_str()));
      const std::vector<std::string> items(args.begin() + 3, args.end());
      const int32_t added = zip.Add(items, vorpazip::zipDefault, true, false, false, level);
      return added > 0 ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == "list") {
      zip.SetFilename(args[1]);
      std::printf("%d\n", zip.GetEntryNum());
      return 0;
    }
    if (args.size() == 3 && args[0] == "unpack") {
      zip.SetFilename(args[1]);
      return zip.Extract(vorpazip::zipDefault, true, true, args[2]) > 0 ? 0 : 1;
    }
  } catch (const vorpazip::ComponentError& error) {
    std::fprintf(stderr, "zip_bench_tool: %s\n", error.what());
    return 2;
  }
  std::fprintf(
      stderr,
      "usage: zip_bench_tool pack ARCHIVE LEVEL ITEM... | unpack ARCHIVE DEST | list FILE\n");
  return 2;
}
