#include "platform/zipit/member_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace vorpa::zipit {
namespace {

std::vector<std::string> SplitParts(const std::string& path, const char* separators) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = path.find_first_of(separators, start);
    parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool IsDotPart(const std::string& part) {
  return part == "." || part == "..";
}

// Names compared as a file system that ignores letter case would.
std::string FoldedCase(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// The folder parts of a path, without its own name.
std::vector<std::string> FolderParts(const std::string& path) {
  auto parts = SplitParts(path, "/");
  parts.pop_back();
  return parts;
}

// How many leading folder parts every path shares.
size_t SharedFolderDepth(const std::vector<std::string>& paths) {
  if (paths.empty()) return 0;
  const std::vector<std::string> first = FolderParts(paths.front());
  size_t depth = first.size();
  for (const std::string& path : paths) {
    const std::vector<std::string> parts = FolderParts(path);
    const auto differ = std::mismatch(first.begin(), first.begin() + static_cast<long>(depth),
                                      parts.begin(), parts.end());
    depth = static_cast<size_t>(differ.first - first.begin());
  }
  return depth;
}

// The path without its first depth folder parts, as a member name.
std::string BelowShared(const std::string& path, size_t depth) {
  const auto parts = SplitParts(path, "/");
  std::string rest;
  for (size_t i = depth; i < parts.size(); ++i) rest += (rest.empty() ? "" : "/") + parts[i];
  return MemberNameFor(rest, true);
}

// "a/b.txt" numbered 2 → "a/b (2).txt"; a name without extension gets the
// number at its end.
std::string Numbered(const std::string& name, int number) {
  const size_t slash = name.find_last_of('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot <= start) dot = name.size();
  return name.substr(0, dot) + " (" + std::to_string(number) + ")" + name.substr(dot);
}

}  // namespace

std::vector<std::string> DistinctMemberNames(const std::vector<std::string>& filePaths) {
  const size_t depth = SharedFolderDepth(filePaths);
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, std::string> named;
  std::vector<std::string> names;
  names.reserve(filePaths.size());
  for (const std::string& path : filePaths) {
    if (const auto again = named.find(path); again != named.end()) {
      names.push_back(again->second);
      continue;
    }
    std::string name = MemberNameFor(path, false);
    if (taken.count(FoldedCase(name)) != 0) name = BelowShared(path, depth);
    const std::string plain = name;
    for (int number = 2; taken.count(FoldedCase(name)) != 0; ++number) {
      name = Numbered(plain, number);
    }
    taken.insert(FoldedCase(name));
    named.emplace(path, name);
    names.push_back(std::move(name));
  }
  return names;
}

std::string MemberNameFor(const std::string& filePath, bool storePathInfo) {
  const auto parts = SplitParts(filePath, "/");
  if (!storePathInfo) return parts.back();
  std::string name;
  for (const auto& part : parts) {
    if (part.empty() || IsDotPart(part)) continue;
    if (!name.empty()) name += '/';
    name += part;
  }
  return name;
}

std::optional<std::vector<std::string>> SafeRelativeParts(const std::string& member,
                                                          bool usePathInfo) {
  if (member.empty()) return std::nullopt;
  auto parts = SplitParts(member, "/\\");
  if (!usePathInfo) {
    if (parts.back().empty() || IsDotPart(parts.back())) return std::nullopt;
    return std::vector<std::string>{parts.back()};
  }
  const bool driveLetter = member.size() >= 2 && member[1] == ':';
  if (parts.front().empty() || driveLetter) return std::nullopt;
  std::vector<std::string> kept;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == "..") return std::nullopt;
    const bool last = i + 1 == parts.size();
    if (parts[i] == "." || (parts[i].empty() && !last)) continue;
    kept.push_back(parts[i]);
  }
  if (kept.empty() || (kept.size() == 1 && kept[0].empty())) return std::nullopt;
  return kept;
}

}  // namespace vorpa::zipit
