// Reads arbitrary bytes as one of the AI population's level records (the first byte
// picks: spawn point, spawn controller, squad, checkpoint, direction area, pickup
// switch, player entity, facing point set, value marker, AI director, spawner, actor
// trigger volume, whose memory constructor reads it, AI flag volume, follow squad). The object then runs a frame,
// is written again and destroyed: any input must read within its bytes, allocate
// nothing for a count its bytes cannot hold and leave an object that can be written.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "game/objects/BH_AIDirector.h"
#include "game/objects/BH_AIFlagVolume.h"
#include "game/objects/BH_ActorTriggerVolume.h"
#include "game/objects/BH_Checkpoint.h"
#include "game/objects/BH_DirectionArea.h"
#include "game/objects/BH_FacingPointSet.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_PickupSwitch.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/objects/BH_SpawnController.h"
#include "game/objects/BH_Spawner.h"
#include "game/objects/BH_Squad.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150000;

constexpr uint8_t kKinds = 14;
constexpr uint8_t kActorTriggerVolume = 11;

Kovan_ServerEntity* MakeEmpty(uint8_t kind) {
  switch (kind) {
    case 0:
      return new BH_AISpawnPoint(kGuid);
    case 1:
      return new BH_SpawnController(kGuid);
    case 2:
      return new BH_Squad(kGuid);
    case 3:
      return new BH_Checkpoint(kGuid);
    case 4:
      return new BH_DirectionArea(kGuid);
    case 5:
      return new BH_PickupSwitch(kGuid);
    case 6:
      return new BH_PlayerEntity(kGuid);
    case 7:
      return new BH_FacingPointSet(kGuid);
    case 8:
      return new BH_ValueMarker(kGuid);
    case 9:
      return new BH_AIDirector(kGuid);
    case 12:
      return new BH_AIFlagVolume(kGuid);
    case 13:
      return new BH_FollowSquad(kGuid);
    default:
      return new BH_Spawner(kGuid);
  }
}

Kovan_ServerEntity* Make(uint8_t kind, Kovan_Stream& stream) {
  if (kind % kKinds == kActorTriggerVolume) return new BH_ActorTriggerVolume(kGuid, stream);
  Kovan_ServerEntity* entity = MakeEmpty(kind % kKinds);
  entity->Read(stream);
  return entity;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  Kovan_BufferStream stream(static_cast<const void*>(data + 1), size - 1);
  Kovan_ServerEntity* entity = Make(data[0], stream);
  entity->FrameUpdate();
  Kovan_CountingStream counter;
  entity->Write(counter);
  Kovan_Fuzz_EndLevel();
  return 0;
}
