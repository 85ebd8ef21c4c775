// Reads arbitrary bytes as the record of one of the game's objects (the first byte picks
// the class: the physics object, the pickup, the state-model object), lets it load and
// send its records, then writes it again. Any input must read within its bytes and leave
// an object that can be written and destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_StateModelObject.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

BH_ServerObject* Make(uint8_t kind) {
  constexpr uint32_t kGuid = 150000;
  switch (kind % 3) {
    case 0:
      return new BH_PhysicsObject(kGuid);
    case 1:
      return new BH_Pickup(kGuid);
    default:
      return new BH_StateModelObject(kGuid);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  BH_ServerObject* object = Make(data[0]);
  Kovan_BufferStream stream(static_cast<const void*>(data + 1), size - 1);
  object->Read(stream);
  object->PostLoad();
  object->Update();
  object->Update();
  Kovan_CountingStream counter;
  object->Write(counter);
  Kovan_Fuzz_EndLevel();
  return 0;
}
