// Starts one of the player's cover moves on a client human standing at a low wall, with
// arbitrary bytes as its start message (the first byte picks the move in the table's
// order; the move's id then replaces the message's first four bytes, so every length is
// tried), or gives them to the human as the rig's turn request 0x80D2; then runs a few
// frames of its moves. Any input must read within its bytes and leave a human that can
// be destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_PlayerCoverMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "tests/fuzz/Kovan_FuzzGame.h"
#include "tools/characters/Kovan_CoverWriter.h"

namespace {

constexpr uint32_t kGuid = 150020;
constexpr uint32_t kWall = 150021;

void StartCoverMove(BH_HumanClient& human, uint32_t id, const uint8_t* data, size_t size) {
  std::vector<uint8_t> payload(data, data + size);
  for (size_t i = 0; i < 4 && i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(id >> (8 * i));
  BH_MotionController& controller = human.GetMoves()->GetController();
  Kovan_ReceivedMessage message;
  message.m_uId = kKovanMsgStartMove;
  message.m_uSource = message.m_uDestination = kGuid;
  message.m_pPayload = payload.data();
  message.m_uSize = static_cast<uint32_t>(payload.size());
  if (Kovan_Move* move = controller.FindMove(id)) controller.StartMove(move, &message);
  for (int32_t frame = 0; frame < 4; ++frame) controller.Update(0.1f);
}

void Turn(BH_HumanClient& human, const uint8_t* data, size_t size) {
  Kovan_Message message{};
  message.m_uId = kBHMsgRigTurn;
  message.m_pPayload = const_cast<uint8_t*>(data);
  message.m_uLength = static_cast<uint32_t>(size);
  human.HandleMessage(&message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_StartGameOnce();
  if (size == 0) return 0;
  Kovan_CoverSegmentDesc wall;
  wall.m_uId = kWall;
  wall.m_afStart[2] = wall.m_afEnd[2] = 1.0f;
  Kovan_LineRegistry_Level().Add(Kovan_CoverSegment_Make(wall));
  Kovan_Entity_SetPendingGuid(kGuid);
  auto* human = new BH_HumanClient(kBHTypeHuman);
  human->SetHealthValue(100.0f);
  const int32_t choice = data[0] % (BH_PlayerCoverMoves_Count() + 1);
  if (choice == BH_PlayerCoverMoves_Count()) {
    Turn(*human, data + 1, size - 1);
  } else if (human->GetMoves() != nullptr) {
    human->GetCover().SetSegmentId(kWall);
    StartCoverMove(*human, BH_PlayerCoverMoves_Row(choice).m_uId, data + 1, size - 1);
  }
  human->FrameUpdate();
  Kovan_Fuzz_EndLevel();
  Kovan_LineRegistry_Reset();
  return 0;
}
