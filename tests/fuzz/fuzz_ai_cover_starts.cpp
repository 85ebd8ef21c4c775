// Gives arbitrary bytes to a client human's controller as the start message 161 of one of
// the AI's cover moves (a first byte picks the move, whose id then replaces the first four
// bytes, so every length is tried), then runs a few frames. Any input must read within its
// bytes, move the character only somewhere finite, and leave a human that can be destroyed.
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
#include "game/characters/moves/BH_AiCoverMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150032;
constexpr uint32_t kMoves[] = {kBHMoveEnterCover,     kBHMoveMountGamescene, kBHMoveIntoPeekEmerge, kBHMovePeekEmerge,
                               kBHMoveStepOutOfCover, kBHMoveBlindFire,      kBHMoveExitCover};

bool IsFinite(const Kovan_Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartGameOnce();
  const uint32_t move = kMoves[data[0] % (sizeof(kMoves) / sizeof(kMoves[0]))];
  Kovan_Entity_SetPendingGuid(kGuid);
  auto* human = new BH_HumanClient(kBHTypeHuman);
  human->SetHealthValue(100.0f);
  if (BH_ActorMoves* moves = human->GetMoves()) {
    std::vector<uint8_t> payload(data + 1, data + size);
    for (size_t i = 0; i < 4 && i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(move >> (8 * i));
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
