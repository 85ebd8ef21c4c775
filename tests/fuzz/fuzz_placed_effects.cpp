// Reads arbitrary bytes as the record of a placed effect type (the first byte picks the
// emitter's server or client side, the fog zone's server or client side, or the affector
// volume), lets it run a few frames and writes it again. Any input must read within its
// record, refuse counts it cannot hold and leave the entity able to update, write and go.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/physics/affectors/Kovan_Physics_Affector.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world_types/Kovan_AffectorVolumeEntity.h"
#include "engine/world_types/Kovan_FogZone.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

namespace {

using Creator = void (*)(uint32_t, Kovan_Stream&);
// The order the seeds' first bytes name.
constexpr Creator kCreators[] = {&Kovan_EffectEmitterEntity_Create, &Kovan_EffectEmitterClient_Create,
                                 &Kovan_FogZoneEntity_Create, &Kovan_FogZoneClient_Create,
                                 &Kovan_AffectorVolumeEntity_Create};
constexpr uint32_t kGuid = 150000;
constexpr int kFrames = 3;

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Console_Init();
  Kovan_Physics_Init();
}

void Exercise(Kovan_Entity& entity) {
  entity.PostLoad();
  entity.OnPlayStart();
  for (int i = 0; i < kFrames; ++i) Kovan_Entity_FrameStep(0.2f, 0.2f);
  Kovan_CountingStream counter;
  entity.Write(counter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartWorldOnce();
  StartOnce();
  const uint8_t* cursor = data + 1;
  Kovan_MemoryReadStream stream(&cursor, size - 1);
  kCreators[data[0] % std::size(kCreators)](kGuid, stream);
  if (Kovan_Entity* server = Kovan_Entity_FindServer(kGuid)) Exercise(*server);
  if (Kovan_Entity* client = Kovan_Entity_FindClient(kGuid)) Exercise(*client);
  Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
  Kovan_Fuzz_EndLevel();
  Kovan_Physics_DestroyAffectors();
  return 0;
}
