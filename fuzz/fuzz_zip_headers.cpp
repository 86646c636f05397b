// The component's archive listing over arbitrary bytes: it must end, never
// read out of bounds, and never move backwards.
#include <cstddef>
#include <cstdint>

#include "platform/zipit/byte_source.h"
#include "zipcomponent/local_header_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorpa::zipformat::MemoryBytes bytes({data, size});
  size_t listed = 0;
  vorpazip::WalkLocalHeaders(bytes, [&](const vorpazip::LocalHeaderRecord&) { ++listed; });
  // Every local header takes at least 30 bytes.
  if (listed > size / 30) __builtin_trap();
  return 0;
}
