// Reads arbitrary bytes as the record of one of the game's objects (the first byte picks
// the class: the physics object, the pickup, the state-model object, the destructible
// prop, the explosion strike, the switch, the door, the grenade, the lamp), lets it load,
// run a frame, send its records and, for a strike, run its schedule a few frames, then
// writes it again. The lamp's bytes are also read as its light's announcement. Any input
// must read within its bytes and leave an object that can be written and destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "game/objects/BH_DestructibleObject.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_ExplosionStrike.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_LightFixture.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_StateModelObject.h"
#include "game/objects/BH_Switch.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150000;
constexpr uint8_t kKinds = 9;
constexpr uint8_t kStrikeKind = 4;
constexpr uint8_t kLampKind = 8;

BH_ServerObject* Make(uint8_t kind) {
  switch (kind % kKinds) {
    case 0:
      return new BH_PhysicsObject(kGuid);
    case 1:
      return new BH_Pickup(kGuid);
    case 2:
      return new BH_StateModelObject(kGuid);
    case 3:
      return new BH_DestructibleObject(kGuid);
    case 5:
      return new BH_Switch(kGuid);
    case 6:
      return new BH_Door(kGuid);
    case kLampKind:
      return new BH_LightFixture(kGuid, true);
    default:
      return new BH_Grenade(kGuid);
  }
}

// The strike reads its record as it is made; a trigger and a few frames run its schedule.
void RunStrike(Kovan_Stream& stream) {
  auto* strike = new BH_ExplosionStrike(kGuid, stream);
  strike->PostLoad();
  strike->Trigger();
  for (int frame = 0; frame < 3; ++frame) strike->FrameUpdate();
  Kovan_CountingStream counter;
  strike->Write(counter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  Kovan_BufferStream stream(static_cast<const void*>(data + 1), size - 1);
  if (data[0] % kKinds == kStrikeKind) {
    RunStrike(stream);
    Kovan_Fuzz_EndLevel();
    return 0;
  }
  if (data[0] % kKinds == kLampKind) {
    Kovan_LightRecord announced;
    Kovan_LightRecord_ReadPayload(data + 1, static_cast<uint32_t>(size - 1), &announced);
  }
  BH_ServerObject* object = Make(data[0]);
  object->Read(stream);
  object->PostLoad();
  object->FrameUpdate();
  object->Update();
  object->Update();
  Kovan_CountingStream counter;
  object->Write(counter);
  Kovan_Fuzz_EndLevel();
  return 0;
}
