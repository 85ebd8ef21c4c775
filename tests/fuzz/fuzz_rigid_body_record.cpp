// Reads arbitrary bytes as the record of a rigid body (body parameters, then the
// physics server entity's record with its blocked links), in the memory form and in
// the stream form, then writes it again. Any input must read within its bytes and leave
// a body that can be written and destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world_types/Kovan_RigidBodyEntity.h"
#include "tests/fuzz/worldtypes/Kovan_FuzzWorldTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartWorldTypesOnce();
  auto* fromMemory = new Kovan_RigidBodyEntity(150000);
  fromMemory->ReadFromMemory(data, static_cast<uint32_t>(size));
  fromMemory->PostLoad();
  auto* fromStream = new Kovan_RigidBodyEntity(150001);
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  fromStream->Kovan_PhysicsServerEntity::Read(stream);
  Kovan_CountingStream counter;
  fromMemory->Write(counter);
  fromStream->Write(counter);
  Kovan_Fuzz_EndLevel();
  return 0;
}
