// Packed message headers and batch walks over arbitrary bytes: no read past the batch,
// no endless walk, compact headers with and without a field list.
#include <cstddef>
#include <cstdint>

#include "engine/net/Kovan_NetPackedHeader.h"
#include "engine/net/Kovan_NetReplicationFields.h"
#include "tools/netseeds/Kovan_NetSeedLists.h"

namespace {

bool Visit(const Kovan_MessageHeader& header, const uint8_t* payload, uint32_t bytes, void*) {
  // Touch every payload byte the walk hands out, so a bad bound shows.
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + payload[i]);
  return header.id != 0xFFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    Kovan_NetSeed_RegisterLists();
    Kovan_NetReplication_InstallCompactLookup();
    return true;
  }();
  (void)ready;
  Kovan_MessageHeader header;
  Kovan_PackedHeaderRead read;
  Kovan_Message_UnpackHeader(data, size, (size & 1) != 0, &header, &read);
  Kovan_Net_WalkBatch(data, size, false, Visit, nullptr);
  return 0;
}
