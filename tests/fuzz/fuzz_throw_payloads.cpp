// Delivers arbitrary payloads of the throwing messages (the first byte picks a launch of a
// thrown projectile 0x8076 or a grenade 0x8079, which then flies a few frames, a door's
// command 0x803E, or a thrown object's record 122 to its client; the rest is the payload).
// Short payloads must be refused, never read past.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_Door.h"
#include "game/objects/BH_Grenade.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150000;
constexpr uint8_t kKinds = 4;

Kovan_Message* MessageOf(uint16_t id, uint16_t sourceType, const uint8_t* payload, uint32_t length) {
  Kovan_Message* message = Kovan_Message_Alloc(id, length, sourceType, nullptr);
  if (message == nullptr) return nullptr;
  if (length > 0) std::memcpy(message->m_pPayload, payload, length);
  message->m_uSource = kGuid;
  message->m_uDestination = kGuid;
  message->m_fTime = 1.0f;
  return message;
}

void Fly(BH_ThrownObject* thrown) {
  if (thrown == nullptr) return;
  for (int frame = 0; frame < 3 && !thrown->IsDeleted(); ++frame) {
    thrown->FrameUpdate();
    thrown->Update();
  }
}

void Deliver(uint8_t kind, const uint8_t* payload, uint32_t length) {
  switch (kind % kKinds) {
    case 0:
    case 1: {
      Kovan_Message* message =
          MessageOf(kind % kKinds == 0 ? kBHMsgThrowProjectile : kBHMsgThrowGrenade, 0, payload, length);
      if (message == nullptr) return;
      if (kind % kKinds == 0) {
        Fly(BH_SpawnThrownProjectile(*message, kGuid));
      } else {
        Fly(BH_SpawnGrenade(*message));
      }
      Kovan_Message_Free(message);
      return;
    }
    case 2: {
      auto* door = new BH_Door(kGuid);
      Kovan_Message* message = MessageOf(kBHMsgDoorCommand, 0, payload, length);
      if (message != nullptr) door->HandleMessage(message);
      Kovan_Message_Free(message);
      door->FrameUpdate();
      return;
    }
    default: {
      Kovan_Message* message = MessageOf(kKovanMsgNetRecord, kBHTypeGrenade, payload, length);
      if (message == nullptr) return;
      Kovan_Entity_SetPendingGuid(kGuid);
      BH_ThrownObjectClient_Create(message);
      Kovan_Entity_SetPendingGuid(999);
      Kovan_Message_Free(message);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  Deliver(data[0], data + 1, static_cast<uint32_t>(size - 1));
  Kovan_Fuzz_EndLevel();
  return 0;
}
