// Reads arbitrary bytes as one of an actor's records (the first byte picks: the level
// record of a server actor, which then loads, updates and is written again; the stream
// state of message 123 or the network record of message 122 given to a client actor,
// twice, the second a tenth of a second later; the pose record given to a server actor;
// a weapon drop request, 0x80B9, from a remote machine to a server actor; a damage event,
// 0x808B, given to a client actor, which then fills its control-state record). Any
// input must read within its bytes and leave actors that can be written and destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "game/characters/BH_Actor.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorNetState.h"
#include "game/objects/BH_DamageRecords.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150000;

void LevelRecord(const uint8_t* data, size_t size) {
  BH_Actor* actor = new BH_Actor(kGuid, 0x802C);
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  actor->Read(stream);
  if (actor->GetAgent() != nullptr) actor->StartAgent();
  actor->PostLoad();
  actor->FrameUpdate();
  actor->Update();
  Kovan_CountingStream counter;
  actor->Write(counter);
}

void ClientRecord(uint8_t kind, const uint8_t* data, size_t size) {
  BH_ActorClient* client = new BH_ActorClient(0x8032);
  if (kind == 1) {
    Kovan_BufferStream stream(static_cast<const void*>(data), size);
    client->ReadState(stream);
  } else {
    client->ApplyActorSnapshot(data, static_cast<uint32_t>(size), 1.0f);
    client->ApplyActorSnapshot(data, static_cast<uint32_t>(size), 1.1f);
  }
  uint8_t control[kBHControlStateBytes];
  client->FillControlStateRecord(control);
}

// A message of the payload's bytes, through the entity's own handler.
void Deliver(Kovan_Entity& entity, uint16_t id, const uint8_t* data, size_t size, int32_t machine) {
  std::vector<uint8_t> payload(data, data + size);
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uSource = message.m_uDestination = kGuid;
  message.m_iSenderMachine = machine;
  message.m_pPayload = payload.empty() ? nullptr : payload.data();
  message.m_uLength = static_cast<uint32_t>(size);
  entity.HandleMessage(&message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  const uint8_t kind = data[0] % 6;
  if (kind == 0) {
    LevelRecord(data + 1, size - 1);
  } else if (kind == 3) {
    BH_Actor* actor = new BH_Actor(kGuid, 0x802C);
    actor->SetPose(data + 1, static_cast<uint32_t>(size - 1));
    actor->FrameUpdate();
  } else if (kind == 4) {
    BH_Actor* actor = new BH_Actor(kGuid, 0x802C);
    Deliver(*actor, kBHMsgSpawnPickup, data + 1, size - 1, 1);
  } else if (kind == 5) {
    BH_ActorClient* client = new BH_ActorClient(0x802C);
    Deliver(*client, kBHMsgDamageEvent, data + 1, size - 1, 0);
  } else {
    ClientRecord(kind, data + 1, size - 1);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
