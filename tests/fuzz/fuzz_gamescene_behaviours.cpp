// Reads arbitrary bytes as the record of a gamescene behaviour (the first byte picks the
// actor, node, link, attractor, soldier's node watch or type-3014 child), then updates it, writes it again
// and destroys it. Any input must read within its bytes, allocate nothing for a count the
// bytes cannot hold, and leave a behaviour that can be updated, written and destroyed.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "game/ai/BH_AIAgent.h"
#include "tests/fuzz/Kovan_FuzzGame.h"
#include "zell/agent/Zell_Behaviour.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size < 1) return 0;
  static constexpr int32_t kTypes[] = {6, 7, 8, 9, 3015, 3014};
  BH_AIAgent agent(150000);
  Zell_Behaviour* behaviour = agent.CreateBehaviour(kTypes[data[0] % 6], nullptr);
  if (behaviour == nullptr) return 0;
  Kovan_BufferStream stream(static_cast<const void*>(data + 1), size - 1);
  behaviour->Load(stream);
  behaviour->UpdateTree(0.016f);
  Kovan_CountingStream counter;
  behaviour->Save(counter);
  agent.DestroyBehaviour(&behaviour);
  return 0;
}
