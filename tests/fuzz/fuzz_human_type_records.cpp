// Feeds the three human types what reaches them from files and other machines. The first
// byte picks the type (squad, basic, combat human) and, from 3 on, the side: 0-2 that
// type's level record (the human then loads, updates and is written again); 3-5 a message
// 123 of that length to that type's client (its state record or the actor's
// announcement), then its frame. Any input must read within its bytes.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_BasicHumanClient.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_CombatHumanClient.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/characters/BH_SquadHumanClient.h"
#include "game/objects/BH_Pickup.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150760;
constexpr int kTypes = 3;

BH_Human* MakeHuman(int type) {
  switch (type) {
    case 0:
      return new BH_SquadHuman(kGuid);
    case 1:
      return new BH_BasicHuman(kGuid);
    default:
      return new BH_CombatHuman(kGuid);
  }
}

BH_HumanClient* MakeClient(int type, uint16_t* typeWord) {
  Kovan_Entity_SetPendingGuid(kGuid);
  switch (type) {
    case 0:
      *typeWord = kBHTypeSquadHuman;
      return new BH_SquadHumanClient();
    case 1:
      *typeWord = kBHTypeBasicHuman;
      return new BH_BasicHumanClient();
    default:
      *typeWord = kBHTypeCombatHuman;
      return new BH_CombatHumanClient();
  }
}

void LevelRecord(int type, const uint8_t* data, size_t size) {
  BH_Human* human = MakeHuman(type);
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  human->Read(stream);
  human->PostLoad();
  human->FrameUpdate();
  human->Update();
  Kovan_CountingStream counter;
  human->Write(counter);
}

void StateRecord(int type, const uint8_t* data, size_t size) {
  uint16_t typeWord = 0;
  BH_HumanClient* client = MakeClient(type, &typeWord);
  Kovan_Message message{};
  message.m_uId = kBHMsgAnnounce;
  message.m_uSourceType = typeWord;
  message.m_pPayload = const_cast<uint8_t*>(data);
  message.m_uLength = static_cast<uint32_t>(size);
  message.m_fTime = 1.0f;
  client->HandleMessage(&message);
  client->FrameUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartGameOnce();
  const int pick = data[0] % (2 * kTypes);
  if (pick < kTypes) {
    LevelRecord(pick, data + 1, size - 1);
  } else {
    StateRecord(pick - kTypes, data + 1, size - 1);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
