/*
 * Filters incoming move messages by id and content, then either applies them at once or parks one
 * of them while Update is running. The parked message lives in a single slot with its own copy of
 * the payload, and Update empties that slot after the engine's update returns. Questions about who
 * is a player go through one pair of function pointers shared by all controllers.
 */
#include "game/characters/moves/BH_MotionController.h"

#include "engine/world/message/Kovan_NetSession.h"
#include "game/flow/BH_GameSetup.h"

namespace {

// The game messages the controller consumes for the current move (none reacts to them).
constexpr uint32_t kMoveGameMessages[] = {0x8098, 0x8099, 0x80A4, 0x80A5, 0x80A6};

bool SessionHasPlayer(uint32_t guid) {
  for (uint32_t i = 0; i < Kovan_Net_GetPlayerCount(); ++i) {
    if (Kovan_Net_GetPlayerGuid(i) == guid) return true;
  }
  // The local player's id also counts when the session's list does not hold it.
  return BH_Game_IsLocalPlayerId(guid);
}

const BH_MotionController::PlayerQueries kSessionQueries{SessionHasPlayer, BH_Game_IsLocalPlayerId};
const BH_MotionController::PlayerQueries* g_pxQueries = &kSessionQueries;

}  // namespace

void BH_MotionController::SetPlayerQueries(const PlayerQueries* queries) {
  // The pointer is kept, not the struct behind it, so the caller's queries must outlive their use.
  // Null goes back to the session's.
  g_pxQueries = queries != nullptr ? queries : &kSessionQueries;
}

BH_MotionController::BH_MotionController(Kovan_MoveOwner* owner) : Kovan_MotionController(owner) {}

bool BH_MotionController::IsPlayerEntity(uint32_t guid) const { return g_pxQueries->IsPlayer(guid); }

bool BH_MotionController::IsLocalPlayerEntity(uint32_t guid) const { return g_pxQueries->IsLocalPlayer(guid); }

bool BH_MotionController::IsMoveMessage(uint32_t id) const {
  return id == kKovanMsgStartMove || id == kKovanMsgStopMove || id == kBHMsgStartMoveUnlessCurrent;
}

void BH_MotionController::Update(float dt) {
  m_bUpdating = true;
  Kovan_MotionController::Update(dt);
  m_bUpdating = false;
  if (!m_bHeld) return;
  // The slot is emptied before the message is applied. The copied message still points at the
  // sender's bytes, which may be gone by now, so it is redirected to the stored copy.
  m_bHeld = false;
  Kovan_ReceivedMessage held = m_xHeld;
  const std::vector<uint8_t> payload = std::move(m_auHeldPayload);
  held.m_pPayload = payload.data();
  ApplyMessage(held);
}

bool BH_MotionController::HandleMessage(const Kovan_ReceivedMessage& message) {
  for (uint32_t id : kMoveGameMessages) {
    if (message.m_uId == id) return true;
  }
  if (!IsMoveMessage(message.m_uId)) return false;
  Kovan_MoveMessage payload;
  // An undecodable move message is consumed, while a start for a move this controller lacks is
  // refused with false. A stop skips the move lookup.
  if (!Kovan_MoveMessage::Decode(message.m_pPayload, message.m_uSize, &payload)) return true;
  if (message.m_uId != kKovanMsgStopMove && FindMove(payload.m_uMove) == nullptr) return false;
  if (!m_bUpdating) return ApplyMessage(message);
  // Held for the update's end only when it would be taken then: a stranger's message or
  // an echo of this machine's own must not replace a valid start already held.
  if (!FromAllowedSender(message)) return true;
  if (message.m_uId != kBHMsgStartMoveUnlessCurrent && payload.IsEcho() && ControlsEntity(message.m_uSource))
    return true;
  m_xHeld = message;
  m_auHeldPayload.assign(message.m_pPayload, message.m_pPayload + message.m_uSize);
  m_bHeld = true;
  return true;
}

bool BH_MotionController::ApplyMessage(const Kovan_ReceivedMessage& message) {
  if (message.m_uId == kBHMsgStartMoveUnlessCurrent) return ApplyStartUnlessCurrent(message);
  return Kovan_MotionController::HandleMessage(message);
}

// Handled as a start without its echo flag, so that every machine runs the same rule.
bool BH_MotionController::ApplyStartUnlessCurrent(const Kovan_ReceivedMessage& message) {
  Kovan_MoveMessage payload;
  Kovan_MoveMessage::Decode(message.m_pPayload, message.m_uSize, &payload);
  const Kovan_Move* current = GetCurrentMove();
  if (current != nullptr && current->GetNameHash() == payload.m_uMove) return true;
  payload.SetEcho(false);
  // The whole payload is copied because it may run on past the fixed head; just the head is
  // rewritten, with the echo flag cleared.
  std::vector<uint8_t> bytes(message.m_pPayload, message.m_pPayload + message.m_uSize);
  uint8_t head[kKovanMovePayloadBytes];
  payload.Encode(head);
  std::copy(head, head + kKovanMovePayloadBytes, bytes.begin());
  Kovan_ReceivedMessage start = message;
  start.m_uId = kKovanMsgStartMove;
  start.m_pPayload = bytes.data();
  return Kovan_MotionController::HandleMessage(start);
}

void BH_MotionController::OnMoveChanged(uint32_t endedMove) {
  const bool authority = m_bAuthority;
  // The flag is raised for the engine's call alone and then put back, so other code still sees the
  // real authority.
  m_bAuthority = true;
  Kovan_MotionController::OnMoveChanged(endedMove);
  m_bAuthority = authority;
}
