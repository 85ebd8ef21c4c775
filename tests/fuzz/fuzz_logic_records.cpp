// Reads arbitrary bytes as the record of a level-logic type (the first byte picks the
// type), lets the entity run a few frames and writes it again. Any input must read within
// its record, refuse counts its record cannot hold and leave the entity consistent
// enough to update, write and destroy.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world/types/Kovan_ClockEntity.h"
#include "engine/world/types/Kovan_CounterEntity.h"
#include "engine/world/types/Kovan_EntityGroup.h"
#include "engine/world/types/Kovan_LogicGateEntity.h"
#include "engine/world/types/Kovan_ObjectiveEntity.h"
#include "engine/world/types/Kovan_RandomEventEntity.h"
#include "engine/world/types/Kovan_RelayGroupEntity.h"
#include "engine/world/types/Kovan_RouteBlockerEntity.h"
#include "engine/world/types/Kovan_TeleportEntities.h"
#include "engine/world/types/Kovan_TimelineEntity.h"
#include "engine/world/types/Kovan_TimerEntity.h"
#include "engine/world/types/Kovan_ViewTriggerEntity.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

namespace {

using Creator = void (*)(uint32_t, Kovan_Stream&);
// The order the seeds' first bytes name.
constexpr Creator kCreators[] = {
    &Kovan_CounterEntity_Create,        &Kovan_LogicGateEntity_Create,   &Kovan_TimerEntity_Create,
    &Kovan_TimelineEntity_Create,       &Kovan_RandomEventEntity_Create, &Kovan_EntityGroup_Create,
    &Kovan_RelayGroupEntity_Create,     &Kovan_ObjectiveEntity_Create,   &Kovan_TeleporterEntity_Create,
    &Kovan_TeleportTargetEntity_Create, &Kovan_ClockEntity_Create,       &Kovan_RouteBlockerEntity_Create,
    &Kovan_CameraVolumeEntity_Create,   &Kovan_CountVolumeEntity_Create, &Kovan_ViewTriggerEntity_Create};
constexpr uint32_t kGuid = 150000;
constexpr int kFrames = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartWorldOnce();
  const uint8_t* cursor = data + 1;
  Kovan_MemoryReadStream stream(&cursor, size - 1);
  kCreators[data[0] % std::size(kCreators)](kGuid, stream);
  if (Kovan_Entity* entity = Kovan_Entity_FindServer(kGuid)) {
    entity->PostLoad();
    for (int i = 0; i < kFrames; ++i) Kovan_Entity_FrameStep(0.2f, 0.2f);
    Kovan_CountingStream counter;
    entity->Write(counter);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
