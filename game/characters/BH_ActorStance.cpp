/*
 * Passes a stance graph's requests on to the server actor it was made for, and hands moves to the
 * client actor with the same guid. The actor is held by plain pointer and must outlive this
 * object.
 */
#include "game/characters/BH_ActorStance.h"

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/moves/BH_MotionController.h"

void BH_ActorStanceOwner::SetPostureBlend(float seconds, bool announce) {
  m_pxActor->SetPostureBlend(seconds, announce);
}

void BH_ActorStanceOwner::SetTurnToAim(bool on) { m_pxActor->SetBehaviourFlag(kBHBehaviourTurnToAim, on); }

Kovan_Vector3 BH_ActorStanceOwner::GetLocalFacing() const {
  // The transpose of a rotation is its inverse, so this takes the body facing from world axes into
  // the actor's.
  return m_pxActor->GetOrientation().Transposed().MultiplyVector(m_pxActor->GetBodyFacing());
}

bool BH_ActorStanceOwner::StartClientMove(const uint8_t* payload, uint32_t size) {
  BH_ActorClient* client = BH_ClientActor_Find(GetGuid());
  Kovan_MoveMessage move;
  // Decoding here rejects a malformed payload before the client sees it, and yields the move's
  // hash for the check at the end.
  if (client == nullptr || client->GetMoves() == nullptr ||
      !Kovan_MoveMessage::Decode(payload, size, &move)) {
    return false;
  }
  Kovan_Message message{};
  message.m_uId = kKovanMsgStartMove;
  message.m_uSource = message.m_uDestination = GetGuid();
  message.m_pPayload = const_cast<uint8_t*>(payload);
  message.m_uLength = size;
  client->GetMoves()->HandleMessage(message);
  const Kovan_Move* current = client->GetMoves()->GetController().GetCurrentMove();
  // Success is judged by the controller's state after the message, so a move that was already
  // current also counts.
  return current != nullptr && current->GetNameHash() == move.m_uMove;
}

uint32_t BH_ActorStanceOwner::GetGuid() const { return m_pxActor->GetGuid(); }
