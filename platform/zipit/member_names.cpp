#include "platform/zipit/member_names.h"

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

}  // namespace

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
