#pragma once
// A client human made for one input, given the bytes as the start message 161 of a move
// (the move's id replaces the first four bytes, so every length is tried) and run for a
// few frames: the character must stay somewhere finite. The human is left to the level's
// end.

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
#include "game/characters/moves/BH_MotionController.h"

inline bool Kovan_Fuzz_IsFinite(const Kovan_Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline BH_HumanClient* Kovan_Fuzz_StartHumanMove(uint32_t guid, uint32_t move, const uint8_t* data, size_t size) {
  Kovan_Entity_SetPendingGuid(guid);
  auto* human = new BH_HumanClient(kBHTypeHuman);
  human->SetHealthValue(100.0f);
  if (BH_ActorMoves* moves = human->GetMoves()) {
    std::vector<uint8_t> payload(data, data + size);
    for (size_t i = 0; i < 4 && i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(move >> (8 * i));
    BH_MotionController& controller = moves->GetController();
    const Kovan_ReceivedMessage message{kKovanMsgStartMove, guid, guid, 0, payload.data(),
                                        static_cast<uint32_t>(payload.size())};
    controller.HandleMessage(message);
    for (int32_t frame = 0; frame < 4; ++frame) {
      controller.Update(0.1f);
      if (!Kovan_Fuzz_IsFinite(controller.GetPosition())) std::abort();
    }
  }
  human->FrameUpdate();
  return human;
}
