#pragma once
// How many files a process may hold open at once.

#include <cstddef>

namespace vorpa {

// Raises the soft limit on open descriptors to the hard one; false when it
// was there already or cannot be raised.
bool RaiseOpenFileLimit();
// The soft limit on open descriptors, after raising it as far as allowed.
size_t OpenFileLimit();

}  // namespace vorpa
