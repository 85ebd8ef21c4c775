// Reads arbitrary bytes as an agent's record or as one behaviour tree (the first byte
// picks), then runs the agent's updates and writes it again. Any input must read within
// its bytes, never recurse without bound, and leave an agent whose behaviours can be
// updated, written and destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "game/ai/BH_AIAgent.h"
#include "tests/fuzz/Kovan_FuzzGame.h"
#include "zell/agent/Zell_Behaviour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  BH_AIAgent agent(150000);
  Kovan_BufferStream stream(static_cast<const void*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    agent.Load(stream);
  } else {
    bool ok = true;
    Zell_Behaviour* tree = Zell_Behaviour::LoadTree(&agent, stream, ok);
    if (ok && tree != nullptr) {
      agent.AppendBehaviour(tree);
    } else if (tree != nullptr) {
      agent.DestroyBehaviour(&tree);
    }
  }
  agent.PerFrameUpdate(0.016f);
  agent.TimedUpdate(0.1f);
  Kovan_CountingStream counter;
  agent.Save(counter);
  agent.Deactivate();
  return 0;
}
