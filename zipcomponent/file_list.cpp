#include "zipcomponent/file_list.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "platform/files/path_names.h"
#include "zipcomponent/name_pattern.h"

namespace vorpazip {
namespace {

namespace fs = std::filesystem;

bool IsListedFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

void AppendMatches(const std::string& item, std::vector<std::string>& result) {
  const std::string folder = vorpa::FolderOf(item);
  const std::string pattern = vorpa::FileNameOf(item);
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.front() != '.' && MatchesWildcard(name, pattern) && IsListedFile(it->path())) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  for (const auto& name : names) result.push_back(folder + name);
}

}  // namespace

std::vector<std::string> ExpandFileList(const std::vector<std::string>& files,
                                        std::vector<std::string>* unmatched) {
  std::vector<std::string> found;
  for (const auto& item : files) {
    const std::string name = vorpa::FileNameOf(item);
    if (!name.empty() && IsListedFile(item)) {
      found.push_back(item);
    } else if (name.find_first_of("*?") != std::string::npos) {
      AppendMatches(item, found);
    } else if (unmatched != nullptr) {
      unmatched->push_back(item);
    }
  }
  std::vector<std::string> result;
  std::unordered_set<std::string> listed;
  for (auto& path : found) {
    if (listed.insert(path).second) result.push_back(std::move(path));
  }
  return result;
}

}  // namespace vorpazip
