// Gives arbitrary bytes to a client human as one of the server's messages (the first
// byte picks: the 284-byte record of 122 or 123 from a human, a record from the character
// type that applies its own, the ladder grab 0x80BB, the climbing record 0x80BC after a
// grab, a speech line), then runs its frame. Any input must read
// within its bytes and leave a human that can be destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/objects/BH_Pickup.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150010;

bool Deliver(BH_HumanClient& human, uint16_t id, uint16_t sourceType, const uint8_t* data, size_t size) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uSourceType = sourceType;
  message.m_pPayload = const_cast<uint8_t*>(data);
  message.m_uLength = static_cast<uint32_t>(size);
  message.m_fTime = 1.0f;
  return human.HandleMessage(&message);
}

// A grab at the bottom of a ladder, so that the climbing record is read.
void Grab(BH_HumanClient& human) {
  BH_LadderGrab grab;
  grab.m_uState = kBHLadderMountBottom;
  grab.m_xTop = {0.0f, -4.0f, 0.0f};
  uint8_t bytes[kBHLadderGrabBytes];
  grab.Encode(bytes);
  Deliver(human, kBHMsgLadderGrabbed, kBHTypeHuman, bytes, sizeof(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  Kovan_Entity_SetPendingGuid(kGuid);
  BH_HumanClient* human = new BH_HumanClient(kBHTypeHuman);
  const uint8_t* payload = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 6) {
    case 0:
      Deliver(*human, kKovanMsgNetRecord, kBHTypeHuman, payload, length);
      break;
    case 1:
      Deliver(*human, kBHMsgAnnounce, kBHTypeHuman, payload, length);
      break;
    case 2:
      Deliver(*human, kKovanMsgNetRecord, kBHTypeOwnRecordCharacter, payload, length);
      break;
    case 3:
      Deliver(*human, kBHMsgLadderGrabbed, kBHTypeHuman, payload, length);
      break;
    case 4:
      Grab(*human);
      Deliver(*human, kBHMsgClimb, kBHTypeHuman, payload, length);
      break;
    default:
      Deliver(*human, kBHMsgHumanSpeechLine, kBHTypeHuman, payload, length);
      break;
  }
  human->FrameUpdate();
  Kovan_Fuzz_EndLevel();
  return 0;
}
