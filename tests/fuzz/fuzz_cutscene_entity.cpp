// Reads arbitrary bytes as what reaches a placed cutscene: the first byte picks a level
// record of the cutscene entity (engine type 3), a message to the entity or a message
// to its client object; the second picks the message, the rest is its payload. The
// entity and its client then run a few frames and the entity writes its record. A record
// must read within itself, a payload of the wrong length or a name that does not end
// within its payload must be refused, and nothing may read past what was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneClient.h"
#include "engine/cutscene/Kovan_CutsceneEntity.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"

namespace {

constexpr uint32_t kGuid = 100820;
constexpr int kFrames = 4;
constexpr uint16_t kEntityMessages[] = {3, 4, 19, 22, 23, 84, 130, 2};
constexpr uint16_t kClientMessages[] = {131, 132, 134, 84, 4, 133};
const Kovan_EntityClientFactories kFactories = {nullptr, nullptr, &Kovan_CutsceneClient_Create};

// The seeds' cutscene "Sample.Placed": a second long, with one locator.
void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Fuzz_StartWorldOnce();
  Kovan_Entity_SetClientFactories(&kFactories);
  auto cutscene = std::make_unique<Kovan_Cutscene>("Sample.Placed");
  cutscene->SetDuration(1.0f);
  cutscene->SetFlags(kKovanCutsceneAutoplay);
  cutscene->AddActor(std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, cutscene.get()));
  Kovan_CutsceneManager_Get().Add(cutscene.release());
}

void Deliver(uint16_t id, uint32_t destination, const uint8_t* payload, size_t size) {
  Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(size), kKovanTypeCutscene, nullptr);
  if (message == nullptr) return;
  if (size > 0) std::memcpy(message->m_pPayload, payload, size);
  message->m_uDestination = destination;
  message->m_uSource = kGuid;
  Kovan_Message_Send(message, true, true);
}

// An entity of the seeds' cutscene for the messages to reach.
void PlaceEntity() {
  const uint8_t record[] = {3,   0,   0,   0,   'S', 'a', 'm', 'p', 'l', 'e', '.', 'P',
                            'l', 'a', 'c', 'e', 'd', 0,   0,   0,   0,   0,   0,   0};
  const uint8_t* cursor = record;
  Kovan_MemoryReadStream stream(&cursor, sizeof(record));
  Kovan_CutsceneEntity_Create(kGuid, stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  StartOnce();
  const uint8_t* rest = data + 2;
  const size_t restSize = size - 2;
  switch (data[0] % 3) {
    case 0: {
      const uint8_t* cursor = rest;
      Kovan_MemoryReadStream stream(&cursor, restSize);
      Kovan_CutsceneEntity_Create(kGuid, stream);
      break;
    }
    case 1:
      PlaceEntity();
      Deliver(kEntityMessages[data[1] % std::size(kEntityMessages)], kGuid, rest, restSize);
      break;
    default:
      PlaceEntity();
      Deliver(kClientMessages[data[1] % std::size(kClientMessages)], kKovanRouteSourceClient, rest, restSize);
      break;
  }
  for (int i = 0; i < kFrames; ++i) Kovan_Entity_FrameStep(0.2f, 0.2f);
  if (const auto* entity = dynamic_cast<Kovan_CutsceneEntity*>(Kovan_Entity_FindServer(kGuid))) {
    Kovan_CountingStream counter;
    entity->Write(counter);
  }
  Kovan_Fuzz_EndLevel();
  Kovan_CutsceneManager_Get().StopAll();
  return 0;
}
