// Reads arbitrary bytes as the server part of an entity record, applies the state it
// gives and writes the record again. Any input must read within the record and leave
// the entity consistent enough to write and destroy.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartWorldOnce();
  auto* entity = new Kovan_ServerEntity(150000);
  entity->SetType(0x8001);
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  entity->Read(stream);
  entity->PostLoad();
  Kovan_CountingStream counter;
  entity->Write(counter);
  Kovan_Fuzz_EndLevel();
  return 0;
}
