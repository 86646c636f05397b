#pragma once
// The system's converters for the code pages of two bytes a character, for
// MemberNamesOnDisk. Not for the statically linked self-extractor: the C
// library loads its converters at run time.

#include <optional>
#include <string>

namespace vorpa::zipit {

// text in codePage as UTF-8; nullopt when it is not valid there or the
// system has no converter for it.
std::optional<std::string> DecodeWithSystemConverter(const std::string& text, const char* codePage);

}  // namespace vorpa::zipit
