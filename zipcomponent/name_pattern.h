#pragma once
// Matching member and file names against patterns. Characters are UTF-8 code
// points (a byte that is not valid UTF-8 counts as one character).

#include <string_view>

namespace vorpazip {

// Whole-text match without case folding: ? one character, * any run including
// none, # one digit 0-9, [list] one character of the list and [!list] one not in
// it (a range is written a-z; a hyphen first or last stands for itself); any
// other character stands for itself. A [ without a closing ] is an ordinary
// character.
bool MatchesPattern(std::string_view text, std::string_view pattern);

// The wildcards of a directory listing: only * and ? are special, and ASCII
// letter case is ignored.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace vorpazip
