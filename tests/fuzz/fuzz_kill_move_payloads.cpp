// Gives arbitrary bytes to the finishing move's readers: after a first byte that picks
// the payload, a client human's controller takes them as the victim's or the attacker's
// start (the move's id replaces the first four bytes, so every length is tried) and runs
// a few frames, or the server's request reader takes them. Any input must read within its
// bytes, place the character only somewhere finite, and leave a human that can be
// destroyed.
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
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "tests/fuzz/Kovan_FuzzGame.h"

namespace {

constexpr uint32_t kGuid = 150031;

bool IsFinite(const Kovan_Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ReadRequest(const uint8_t* data, size_t size) {
  BH_KillMoveRequest request;
  if (BH_KillMoveRequest_Read(data, static_cast<uint32_t>(size), &request) && !IsFinite(request.m_xPosition))
    std::abort();
}

void StartMove(uint32_t move, const uint8_t* data, size_t size) {
  Kovan_Entity_SetPendingGuid(kGuid);
  auto* human = new BH_HumanClient(kBHTypeHuman);
  human->SetHealthValue(100.0f);
  if (BH_ActorMoves* moves = human->GetMoves()) {
    std::vector<uint8_t> payload(data, data + size);
    for (size_t i = 0; i < 4 && i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(move >> (8 * i));
    BH_MotionController& controller = moves->GetController();
    controller.HandleMessage({kKovanMsgStartMove, kGuid, kGuid, 0, payload.data(), static_cast<uint32_t>(payload.size())});
    for (int32_t frame = 0; frame < 4; ++frame) {
      controller.Update(0.1f);
      if (!IsFinite(controller.GetPosition())) std::abort();
    }
  }
  human->FrameUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartGameOnce();
  switch (data[0] % 3) {
    case 0:
      StartMove(kBHMoveKillMoveVictim, data + 1, size - 1);
      break;
    case 1:
      StartMove(kBHMoveKillMoveAttacker, data + 1, size - 1);
      break;
    default:
      ReadRequest(data + 1, size - 1);
      break;
  }
  Kovan_Fuzz_EndLevel();
  return 0;
}
