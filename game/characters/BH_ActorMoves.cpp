/*
 * Joins a client actor to its motion controller. Move messages come in through HandleMessage,
 * which prints the notice that moves have ended and hands the others to the controller, and Update
 * steps the controller each frame. In the other direction the controller asks this object, as its
 * owner, for the actor's place, model, body and whether moves may run. Those answers come from the
 * client actor, except the body and the agent, which are looked up on the server actor if this
 * machine has one.
 */
#include "game/characters/BH_ActorMoves.h"

#include <cstdio>
#include <new>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_HumanSkin.h"
#include "game/characters/moves/BH_GeneralMoves.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_SentryMoves.h"

namespace {

void PrintMovesEnded(uint32_t guid, const Kovan_Message& message) {
  // The two words are read at offsets 0 and 4, so a missing or short payload prints nothing; the
  // message still counts as handled.
  if (message.m_pPayload == nullptr || message.m_uLength < kKovanMovePayloadBytes) return;
  std::printf("characters: moves of %u ended (chain 0x%08X, ended 0x%08X)\n", guid,
              Kovan_LoadLittleEndian32(message.m_pPayload), Kovan_LoadLittleEndian32(message.m_pPayload + 4));
  std::fflush(stdout);
}

}  // namespace

bool BH_ActorMoves_IsMoveMessage(uint32_t id) {
  return id == kKovanMsgStartMove || id == kKovanMsgStopMove || id == kKovanMsgMoveFinished ||
         id == kKovanMsgMovesEnded || id == kBHMsgStartMoveUnlessCurrent;
}

BH_ActorMoves::BH_ActorMoves(BH_ActorClient* actor)
    : m_pxActor(actor), m_pxController(std::make_unique<BH_MotionController>(this)) {
  // The controller owns and frees the moves it registers.
  new (std::nothrow) BH_Move_Human_Probe(m_pxController.get());
  // With std::nothrow a failed allocation gives null and skips the constructor, so the actor goes
  // on without that move.
  new (std::nothrow) BH_Move_Human_Landing(m_pxController.get());
  new (std::nothrow) BH_Move_Human_PlayAnimationHeld(m_pxController.get());
  BH_SentryMoves_Create(m_pxController.get());
  BH_KillMoves_Create(m_pxController.get());
}

// Defined here because the header only forward-declares BH_MotionController, and the unique_ptr
// needs the complete type to delete it.
BH_ActorMoves::~BH_ActorMoves() = default;

bool BH_ActorMoves::HandleMessage(const Kovan_Message& message) {
  if (!BH_ActorMoves_IsMoveMessage(message.m_uId)) return false;
  if (message.m_uId == kKovanMsgMovesEnded) {
    PrintMovesEnded(GetGuid(), message);
    return true;
  }
  const Kovan_ReceivedMessage received{message.m_uId,          message.m_uSource,
                                       message.m_uDestination, message.m_iSenderMachine,
                                       message.m_pPayload,     message.m_uLength};
  m_pxController->HandleMessage(received);
  // True means the message was a move message, not that a move started or stopped.
  return true;
}

void BH_ActorMoves::Update(float dt) { m_pxController->Update(dt); }

uint32_t BH_ActorMoves::GetGuid() const { return m_pxActor->GetGuid(); }

Kovan_Vector3 BH_ActorMoves::GetPosition() const { return m_pxActor->GetLatestPosition(); }

Kovan_Matrix33 BH_ActorMoves::GetOrientation() const {
  Kovan_Matrix33 orientation;
  m_pxActor->GetLatestOrientationMatrix(&orientation);
  return orientation;
}

Kovan_Vector3 BH_ActorMoves::GetVelocity() const {
  Kovan_Vector3 velocity;
  m_pxActor->GetVelocity(&velocity);
  return velocity;
}

Kovan_Animation_HierarchyInstance* BH_ActorMoves::GetInstance() const {
  return m_pxActor->GetAnimatedInstance();
}

// A living actor runs its moves; a finishing move's victim also plays the rest of its
// animation after the kill, its death pose the animation's end.
bool BH_ActorMoves::CanRunMoves() const {
  if (m_pxActor->GetHealth() > 0.0f) return true;
  // At zero health the current move decides: a victim's kill move goes on, while another move, or
  // none, gives false.
  const Kovan_Move* move = m_pxController != nullptr ? m_pxController->GetCurrentMove() : nullptr;
  return move != nullptr && move->GetNameHash() == kBHMoveKillMoveVictim;
}

bool BH_ActorMoves::IsCutscenePlaying() const { return Kovan_Cutscene_IsCameraActive(); }

BH_CharacterBody* BH_ActorMoves::GetMoveBody() const {
  // Null on a machine without the server actor, and also when that actor has no agent, so callers
  // must check the result.
  const BH_Actor* actor = BH_ServerActor_Find(GetGuid());
  return actor != nullptr && actor->GetAgent() != nullptr ? actor->GetActorBody() : nullptr;
}

const BH_CharacterAnimSet* BH_ActorMoves::GetAnimSet() const {
  const auto* character = dynamic_cast<const BH_CharacterClient*>(m_pxActor);
  // A dynamic_cast of a null pointer gives null, so an actor that is no character, a missing skin
  // and a skin that is not a human one all end as a null set.
  const auto* skin = character != nullptr ? dynamic_cast<const BH_HumanSkin*>(character->GetSkin()) : nullptr;
  return skin != nullptr ? skin->GetAimSet(0) : nullptr;
}

bool BH_ActorMoves::HasLocalAgent() const {
  const BH_Actor* actor = BH_ServerActor_Find(GetGuid());
  return actor != nullptr && actor->GetAgent() != nullptr;
}
