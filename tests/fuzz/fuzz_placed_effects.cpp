// Reads arbitrary bytes as the record of a placed effect type (the first byte picks the
// emitter's server or client side, the fog zone's server or client side, the affector
// volume, the light's or the projector's server or client side, the shard effect's server or
// client side, the foliage affector or the wind source), lets it run a few frames and writes
// it again; a last choice hands the bytes to a default client light as the payload of
// message 85. Any input must read within its record, refuse counts it cannot hold and
// leave the entity able to update, write and go.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/physics/affectors/Kovan_Physics_Affector.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/program/Kovan_FoliageInputLinks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_EffectEmitterEntity.h"
#include "engine/world_types/Kovan_AffectorVolumeEntity.h"
#include "engine/world_types/Kovan_FogZone.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ProjectorEntity.h"
#include "engine/world_types/Kovan_ShardEffect.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

namespace {

using Creator = void (*)(uint32_t, Kovan_Stream&);
// The order the seeds' first bytes name.
constexpr Creator kCreators[] = {&Kovan_EffectEmitterEntity_Create,   &Kovan_EffectEmitterClient_Create,
                                 &Kovan_FogZoneEntity_Create,         &Kovan_FogZoneClient_Create,
                                 &Kovan_AffectorVolumeEntity_Create,  &Kovan_LightEntity_Create,
                                 &Kovan_LightClientEntity_Create,     &Kovan_ProjectorEntity_Create,
                                 &Kovan_ProjectorClientEntity_Create, &Kovan_ShardEffectEntity_Create,
                                 &Kovan_ShardEffectClient_Create,     &Kovan_FoliageAffectorEntity_Create,
                                 &Kovan_WindSourceEntity_Create};
constexpr uint8_t kTransitionPayload = std::size(kCreators);
constexpr uint32_t kGuid = 150000;
constexpr int kFrames = 3;

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Console_Init();
  Kovan_Physics_Init();
  Kovan_Light_SystemInit();
  Kovan_Projector_Init();
  Kovan_Botanical_InitAffectors();
  Kovan_FoliageInputs_SetLink(&Kovan_FoliageInputLinks_Link());
}

// A light of the record's defaults (version 1) given the bytes as message 85.
void Transition(const uint8_t* payload, size_t size) {
  const uint8_t version[4] = {1, 0, 0, 0};
  const uint8_t* cursor = version;
  Kovan_MemoryReadStream record(&cursor, sizeof(version));
  Kovan_LightClientEntity_Create(kGuid, record);
  Kovan_Message* message = Kovan_Message_Alloc(85, static_cast<uint32_t>(size), 0, nullptr);
  Kovan_LightClientEntity* light = Kovan_LightClient_Find(kGuid);
  if (message == nullptr || light == nullptr) return;
  if (size > 0) std::memcpy(message->m_pPayload, payload, size);
  light->HandleMessage(message);
  Kovan_Message_Free(message);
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
  const uint8_t choice = data[0] % (kTransitionPayload + 1);
  if (choice == kTransitionPayload) {
    Transition(data + 1, size - 1);
  } else {
    kCreators[choice](kGuid, stream);
  }
  if (Kovan_Entity* server = Kovan_Entity_FindServer(kGuid)) Exercise(*server);
  if (Kovan_Entity* client = Kovan_Entity_FindClient(kGuid)) Exercise(*client);
  Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
  Kovan_Fuzz_EndLevel();
  Kovan_Physics_DestroyAffectors();
  return 0;
}
