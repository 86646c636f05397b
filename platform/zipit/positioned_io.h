#pragma once
// Whole reads and writes at a file position, retried through short transfers
// and interruptions.

#include <cstddef>
#include <cstdint>

namespace vorpa::zipit {

// false on an error, or on the end of the file before size bytes were read.
bool ReadAllAt(int fd, void* data, size_t size, uint64_t offset);
bool WriteAllAt(int fd, const void* data, size_t size, uint64_t offset);

}  // namespace vorpa::zipit
