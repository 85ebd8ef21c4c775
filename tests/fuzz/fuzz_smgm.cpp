// Reads arbitrary bytes as the body of an "SMGM" chunk into the delayed queue and lets
// every record fall due. Any input must be refused or read within its bytes, and never
// more records than the queue holds.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartWorldOnce();
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  Kovan_EventSystem& events = Kovan_EventSystem_Global();
  events.ReadDelayedChunk(2, stream, static_cast<int64_t>(size));
  events.UpdateDelayed(1e9f);
  Kovan_Fuzz_EndLevel();
  return 0;
}
