// Files packed without their folders never share a member, whatever their
// names and letter case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zipit/member_names.h"

namespace vorpa::zipit {
namespace {

using Names = std::vector<std::string>;

TEST(DistinctMemberNames, LaterFilesOfATakenNameKeepTheirFolders) {
  struct Case {
    const char* what;
    Names paths;
    Names names;
  };
  const Case cases[] = {
      {"distinct names stay flat", {"/r/a/x", "/r/b/y"}, {"x", "y"}},
      {"same name in two folders", {"/r/a/x.bin", "/r/b/x.bin"}, {"x.bin", "b/x.bin"}},
      {"names equal but for letter case", {"/r/a/X.BIN", "/r/b/x.bin"}, {"X.BIN", "b/x.bin"}},
      {"loose files share only the root", {"/home/u/x", "/tmp/x"}, {"x", "tmp/x"}},
      {"a path listed again is the same file", {"/r/a/x", "/r/b/x", "/r/a/x"}, {"x", "b/x", "x"}},
      {"a file in the shared folder after a deeper one",
       {"/r/a/x.bin", "/r/x.bin"},
       {"x.bin", "x (2).bin"}},
      {"folders equal but for letter case", {"/r/x", "/r/A/x", "/r/a/x"}, {"x", "A/x", "a/x (2)"}},
      {"a number already taken by a real file",
       {"/r/a/x.txt", "/r/x (2).txt", "/r/x.txt"},
       {"x.txt", "x (2).txt", "x (3).txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DistinctMemberNames(c.paths), c.names);
  }
}

}  // namespace
}  // namespace vorpa::zipit
