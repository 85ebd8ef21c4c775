// Delivers arbitrary payloads of message 0x80C2 (first byte 0: the explosion) and 0x804A
// (first byte 1: the world's weather and fog change) as this machine's own, so that
// neither sender rule stops them. A payload of any other size than the message's must be
// refused, never read past.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_WorldEnvironment.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  // A copy of exactly the payload's size, so that a read past it is caught.
  std::vector<uint8_t> payload(data + 1, data + size);
  Kovan_Message message{};
  message.m_pPayload = payload.empty() ? nullptr : payload.data();
  message.m_uLength = static_cast<uint32_t>(payload.size());
  if (data[0] % 2 == 0) {
    message.m_uId = kBHMsgExplosion;
    BH_Explosion_HandleMessage(message);
  } else {
    message.m_uId = kBHMsgWorldEnvironment;
    BH_WorldEnvironment_HandleMessage(message);
    BH_WorldEnvironment_Update(0.5f);
    BH_WorldEnvironment_Reset();
  }
  return 0;
}
