#include "zipcomponent/flat_landing.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "zipcomponent/zip_text.h"

namespace vorpazip {
namespace {

// The file a member with folders is written to; the engine takes either
// separator.
std::string PathKey(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

}  // namespace

std::vector<Landing> PlanFlatLanding(const std::vector<std::string>& names) {
  std::unordered_map<std::string, Landing> planned;
  std::unordered_set<std::string> bareTaken;
  std::unordered_set<std::string> pathTaken;
  // Members without folders first: a name stored bare comes back bare, as our
  // own packs store the first file of a name.
  for (const bool withFolders : {false, true}) {
    for (const std::string& name : names) {
      const std::string bare = ParseFilename(name);
      if (bare.empty() || (bare.size() != name.size()) != withFolders || planned.count(name) != 0) {
        continue;
      }
      Landing landing = Landing::kBareName;
      if (bareTaken.insert(LowerAscii(bare)).second) {
        pathTaken.insert(bare);
      } else {
        landing = pathTaken.insert(PathKey(name)).second ? Landing::kWithFolders : Landing::kTaken;
      }
      planned.emplace(name, landing);
    }
  }
  std::vector<Landing> landings;
  landings.reserve(names.size());
  for (const std::string& name : names) {
    const auto found = planned.find(name);
    landings.push_back(found == planned.end() ? Landing::kBareName : found->second);
  }
  return landings;
}

}  // namespace vorpazip
