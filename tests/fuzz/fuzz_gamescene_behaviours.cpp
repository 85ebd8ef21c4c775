// Reads arbitrary bytes as the record of a soldier's gamescene or own behaviour (the first
// byte picks the actor, node, link, attractor, node watch, at-node, incapacitated, halt,
// downed, panic or patrol link behaviour), then updates it, hands it what the record left
// unread as the payload of each message it takes from outside (node order 0x801C, leave
// node 100, move start, end and change 161, 163, 164; from this machine and from
// another), writes it again and destroys it. Any input must read within its bytes,
// allocate nothing for a count the bytes cannot hold, and leave a behaviour that can be
// updated, written and destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "tests/fuzz/Kovan_FuzzGame.h"
#include "zell/agent/Zell_Behaviour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size < 1) return 0;
  static constexpr int32_t kTypes[] = {6, 7, 8, 9, 3015, 3014, 3017, 3021, 3022, 3024, 3025};
  static constexpr uint16_t kMessages[] = {0x801C, 100, 161, 163, 164};
  BH_AIAgent_Human agent(150000);
  Zell_Behaviour* behaviour = agent.CreateBehaviour(kTypes[data[0] % 11], nullptr);
  if (behaviour == nullptr) return 0;
  Kovan_BufferStream stream(static_cast<const void*>(data + 1), size - 1);
  behaviour->Load(stream);
  behaviour->UpdateTree(0.016f);
  const size_t read = stream.IsInError() ? size - 1 : static_cast<size_t>(stream.Tell());
  std::vector<uint8_t> rest(data + 1 + read, data + size);
  for (int32_t machine = 0; machine < 2; ++machine) {
    for (uint16_t id : kMessages) {
      Kovan_Message message{};
      message.m_uId = id;
      message.m_pPayload = rest.empty() ? nullptr : rest.data();
      message.m_uLength = static_cast<uint32_t>(rest.size());
      message.m_iSenderMachine = machine;
      behaviour->HandleMessageTree(&message, false);
    }
  }
  Kovan_CountingStream counter;
  behaviour->Save(counter);
  agent.DestroyBehaviour(&behaviour);
  return 0;
}
