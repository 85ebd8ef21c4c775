// Message 125 over arbitrary bytes: records for known and unknown entities, field
// codes beyond the list, truncated fields. The decoder must stay inside the payload.
#include <cstddef>
#include <cstdint>

#include "engine/net/Kovan_NetReplication.h"
#include "tools/netseeds/Kovan_NetSeedLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_NetReplication_Init();
    Kovan_NetReplication_SetDefaultType(0x8012);
    return true;
  }();
  (void)ready;
  // Fresh lists and no receiving states for every input, so runs do not pile up state.
  Kovan_NetReplication_Reset();
  Kovan_NetSeed_RegisterLists();
  Kovan_NetReplication_DecodeStream(data, size, 1.0f);
  return 0;
}
