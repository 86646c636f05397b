#pragma once
// The one loop that turns the system's partial reads and writes into whole
// ones.

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vorpa {

// Calls transfer(done), which moves some of the bytes from offset done of
// count and returns how many (0 at the end, -1 with errno on an error), until
// all count bytes are moved or the end is met. An interrupted call is
// repeated. Returns the bytes moved, or -1 with errno set.
template <typename Transfer>
int64_t TransferAll(size_t count, Transfer transfer) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = transfer(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

}  // namespace vorpa
