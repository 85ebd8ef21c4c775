// Reads arbitrary bytes as the game agent's record or as the attitude changes of
// message 0x8023 (the first byte picks, its bits 2 and 3 the agent's kind from the plain
// one to the sentry gun's; the second gives the sending machine), then
// runs the agent's updates, asks its attitudes and writes it again. Any input must read
// within its bytes, allocate nothing for a count the bytes cannot hold, and leave an
// agent that can be updated, written and destroyed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size < 2) return 0;
  std::unique_ptr<BH_AIAgent> made(BH_AIAgent_Make((data[0] >> 2) % 4 + kBHAgentKindPlain, 150000));
  if (made == nullptr) return 0;
  BH_AIAgent& agent = *made;
  if (data[0] % 2 == 0) {
    Kovan_BufferStream stream(static_cast<const void*>(data + 2), size - 2);
    agent.Load(stream);
  } else {
    std::vector<uint8_t> payload(data + 2, data + size);
    Kovan_Message message{};
    message.m_uId = data[0] % 4 == 1 ? kBHMsgAttitudeChanges : kBHMsgAttitudeClear;
    message.m_pPayload = payload.data();
    message.m_uLength = static_cast<uint32_t>(payload.size());
    message.m_iSenderMachine = data[1] % 2;
    agent.HandleMessage(&message);
  }
  agent.PerFrameUpdate(0.016f);
  agent.TimedUpdate(0.1f);
  int32_t attitude = 0;
  agent.GetAttitude(150001, &attitude);
  Kovan_CountingStream counter;
  agent.Save(counter);
  agent.Deactivate();
  return 0;
}
