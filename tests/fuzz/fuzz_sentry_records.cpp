// Feeds the sentry gun what reaches it from files and other machines. The first byte
// picks: 0 its level record (the gun then loads, updates and is written again); 1-3 a
// message to its client (122, 123, 0x80AE) of the input's length, then the client's
// frame. Any input must read within its bytes.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_SentryGun.h"
#include "game/characters/BH_SentryGunClient.h"
#include "game/objects/BH_Pickup.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150790;
constexpr uint16_t kClientMessages[] = {kKovanMsgNetRecord, kBHMsgAnnounce, kBHMsgSentrySound};

void LevelRecord(const uint8_t* data, size_t size) {
  auto* gun = new BH_SentryGun(kGuid);
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  gun->Read(stream);
  gun->PostLoad();
  gun->FrameUpdate();
  gun->Update();
  Kovan_CountingStream counter;
  gun->Write(counter);
}

void ClientMessage(uint16_t id, const uint8_t* data, size_t size) {
  Kovan_Entity_SetPendingGuid(kGuid);
  auto* client = new BH_SentryGunClient();
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uSourceType = kBHTypeSentryGun;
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
  const int pick = data[0] % 4;
  if (pick == 0) {
    LevelRecord(data + 1, size - 1);
  } else {
    ClientMessage(kClientMessages[pick - 1], data + 1, size - 1);
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
