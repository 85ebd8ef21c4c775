// Gives arbitrary bytes to a client human's controller as the start message 161 of its
// mantle (the move's id replaces the first four bytes, so every length is tried), then
// runs a few frames of the vault. Any input must read within its bytes, start a vault
// only to a finite place, and leave a human that can be destroyed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/moves/BH_MantleMove.h"
#include "game/characters/moves/BH_MotionController.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150030;

bool IsFinite(const Kovan_Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  Kovan_Entity_SetPendingGuid(kGuid);
  auto* human = new BH_HumanClient(kBHTypeHuman);
  human->SetHealthValue(100.0f);
  if (BH_ActorMoves* moves = human->GetMoves()) {
    std::vector<uint8_t> payload(data, data + size);
    for (size_t i = 0; i < 4 && i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(kBHMoveMantle >> (8 * i));
    BH_MotionController& controller = moves->GetController();
    const Kovan_ReceivedMessage message{kKovanMsgStartMove, kGuid, kGuid, 0, payload.data(),
                                        static_cast<uint32_t>(payload.size())};
    controller.HandleMessage(message);
    for (int32_t frame = 0; frame < 4; ++frame) {
      controller.Update(0.1f);
      if (!IsFinite(controller.GetPosition())) std::abort();
    }
  }
  human->FrameUpdate();
  Kovan_Fuzz_EndLevel();
  return 0;
}
