/*
 * Runs a downed soldier from his fall to his death, and supplies small helpers that request moves,
 * toggle the interactive bit and find an owner's human or client. PerFrameUpdate drives what
 * depends on time and damage, while HandleMessage drives what depends on moves: the start of the
 * loop move puts him into kLying, and the end of a fire or death move reports his death. In play
 * the state changes through SwitchToState, whose entry actions request the move and set the
 * interactive bit. The human and the client are looked up by owner id when needed and not kept, so
 * a null result is handled at the point of use.
 */
#include "game/ai/BH_Behaviour_Incapacitated.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_IncapacitatedMoves.h"
#include "game/characters/moves/BH_MotionController.h"

namespace {

constexpr int32_t kRecordVersion = 1;
constexpr uint32_t kNoKiller = 999;

bool IsFireOrDeathMove(uint32_t move) {
  return move == kBHMoveIncapacitatedDeath || move == kBHMoveIncapacitatedFireForward ||
         move == kBHMoveIncapacitatedFireLeft || move == kBHMoveIncapacitatedFireRight;
}

// The move a 161 or 163 names (its first word); 0 when the payload is too short for one.
uint32_t NamedMove(const Kovan_Message& message) {
  uint32_t move = 0;
  // The word is copied because the payload is plain bytes with no promise of alignment for a
  // 32-bit read.
  if (message.m_pPayload != nullptr && message.m_uLength >= sizeof(move))
    std::memcpy(&move, message.m_pPayload, sizeof(move));
  return move;
}

// A game message from the human to himself, handed to the routing (reliable).
void SendToSelf(BH_Human& human, uint16_t id, const uint8_t* payload, uint32_t length) {
  // When no message can be allocated the send is dropped silently. After Kovan_Message_Send the
  // message is not touched or freed here, unlike the one ReportDeath delivers by hand.
  Kovan_Message* message = Kovan_Message_Alloc(id, length, human.GetType(), nullptr);
  if (message == nullptr) return;
  if (length > 0) std::memcpy(message->m_pPayload, payload, length);
  message->m_uSource = message->m_uDestination = human.GetGuid();
  message->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(message, true, true);
}

void SendFinishOff(BH_Human& human) {
  uint8_t killer[4];
  std::memcpy(killer, &kNoKiller, sizeof killer);
  SendToSelf(human, kBHMsgFinishOff, killer, sizeof killer);
}

}  // namespace

BH_MotionController* BH_Behaviour_ClientMoves(uint32_t ownerId) {
  BH_ActorClient* client = BH_ClientActor_Find(ownerId);
  return client != nullptr && client->GetMoves() != nullptr ? &client->GetMoves()->GetController() : nullptr;
}

// Projects the offset to the target on the owner's own axes, column 2 for ahead and column 0 for
// the side. With forward 3 and side -2 he fires ahead; with forward 2 and side -5 he fires left. A
// tie goes to the side moves, so a target at his very position (0 and 0) gives the right-hand
// move.
uint32_t BH_Incapacitated_FireMove(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                   const Kovan_Vector3& target) {
  const Kovan_Vector3 d = target - position;
  const float forward = Kovan_Dot(d, orientation.GetColumn(2));
  const float side = Kovan_Dot(d, orientation.GetColumn(0));
  if (forward < 0.0f) return kBHMoveIncapacitatedDeath;
  if (std::fabs(forward) > std::fabs(side)) return kBHMoveIncapacitatedFireForward;
  return side < 0.0f ? kBHMoveIncapacitatedFireLeft : kBHMoveIncapacitatedFireRight;
}

BH_Human* BH_Behaviour_OwnerHuman(const BH_AIAgent& agent) { return BH_ServerHuman_Find(agent.GetOwnerId()); }

namespace {

void EncodeMove(uint32_t hash, uint8_t (&payload)[kKovanMovePayloadBytes]) {
  Kovan_MoveMessage move;
  move.m_uMove = hash;
  move.Encode(payload);
}

}  // namespace

// The encoded move lives in a local buffer, so it is valid only for the length of the StartMove
// call.
void BH_Behaviour_RequestStagedMove(BH_Human* human, uint32_t move) {
  if (human == nullptr || human->GetStanceGraph() == nullptr) return;
  uint8_t payload[kKovanMovePayloadBytes];
  EncodeMove(move, payload);
  human->GetStanceGraph()->StartMove(payload, sizeof(payload), kBHStanceIdle);
}

void BH_Behaviour_RequestDirectMove(BH_Human* human, uint32_t move) {
  if (human != nullptr) human->SendMove(move);
}

// Only the interactive bit is changed; the other game flags are read first and written back as
// they were.
void BH_Behaviour_SetInteractive(BH_Human* human, bool on) {
  if (human == nullptr) return;
  const uint32_t flags = human->GetGameFlags();
  human->SetGameFlags(on ? flags | kBHObjInteractive : flags & ~kBHObjInteractive);
}

bool BH_Behaviour_IsInteractive(const BH_Human& human) { return (human.GetGameFlags() & kBHObjInteractive) != 0; }

bool BH_Behaviour_IsDying(uint32_t ownerId) {
  const BH_HumanClient* client = BH_ClientHuman_Find(ownerId);
  return client != nullptr && client->IsKillMoveVictim();
}

void BH_Behaviour_StopWalking(BH_AIAgent& agent) {
  BH_AIMoveController& controller = agent.GetController();
  controller.m_bMeasureAlongRoute = controller.m_bWalk = false;
}

void BH_Behaviour_StandStill(BH_AIAgent& agent) {
  BH_Behaviour_StopWalking(agent);
  agent.GetController().m_bStopRequest = true;
  agent.GetPerception().m_iAlertLevel = kBHAlertSearching;
  agent.GetPerception().m_fRefreshTime = 0.0f;
}

BH_Behaviour_Incapacitated::BH_Behaviour_Incapacitated(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourIncapacitated, agent), m_pxAgent(agent) {}

// The state stays kNone here. The first PerFrameUpdate finds it in its default branch and starts
// the fall, so no move is requested before the behaviour is being updated.
bool BH_Behaviour_Incapacitated::Start() {
  if (BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent)) human->Say(kBHSpeechIncapacitated);
  m_pxAgent->SetIncapacitation(kBHIncapacitationOn);
  return Zell_Behaviour::Start();
}

// The base Stop is not called: this override destroys the children and clears the active flag
// itself.
void BH_Behaviour_Incapacitated::Stop() {
  DestroyChildren();
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_Incapacitated::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(static_cast<uint32_t>(m_eState)).WriteFloat(m_fLifeTimer).WriteFloat(m_fFireTimer);
  stream.WriteUInt32(m_uFireTarget);
}

// The fields sit on different sides of the behaviour record depending on the version, so one
// lambda reads them at either place and only its position changes. They land in locals first,
// which keeps a short record from overwriting the state, timers and target.
void BH_Behaviour_Incapacitated::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  uint32_t state = 0;
  float life = -1.0f, fire = -1.0f;
  uint32_t target = 999;
  auto readFields = [&] { stream.ReadUInt32(state).ReadFloat(life).ReadFloat(fire).ReadUInt32(target); };
  if (version == 0) readFields();
  Zell_Behaviour::Load(stream);
  if (version != 0) readFields();
  if (stream.IsInError()) {
    std::fprintf(stderr, "ai: incapacitated record of %u ends early, refused\n", m_pxAgent->GetOwnerId());
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  if ((m_uFlags & kZellBehaviourActive) != 0) {
    // The state is entered again with its action, then the saved timers and target hold.
    m_eState = BH_IncapacitatedState::kNone;
    // Without the reset to kNone above, a behaviour already in the saved state would be turned
    // away by the equality test in SwitchToState and its entry action would not run.
    SwitchToState(static_cast<BH_IncapacitatedState>(state));
  }
  // Entering kLying rewinds the timers to 30 and 1, so the saved values must be stored afterwards:
  // a record with 12.5 s of life left goes on from 12.5. The state is stored again because
  // SwitchToState may have refused it, or may not have been called for an inactive behaviour.
  m_eState = static_cast<BH_IncapacitatedState>(state);
  m_fLifeTimer = life;
  m_fFireTimer = fire;
  m_uFireTarget = target;
}

void BH_Behaviour_Incapacitated::SwitchToState(BH_IncapacitatedState state) {
  // A refused switch is not reported to the caller. An attempt from kNone is simply repeated by
  // the next PerFrameUpdate until the client no longer plays the kill move.
  if (BH_Behaviour_IsDying(m_pxAgent->GetOwnerId()) || state == m_eState) return;
  // The new state is stored before its action runs, because Fire may switch on to kDying from
  // inside this call; storing it afterwards would overwrite that result with kFiring.
  m_eState = state;
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  switch (state) {
    case BH_IncapacitatedState::kFalling:
      BH_Behaviour_RequestStagedMove(human, kBHMoveEnterIncapacitated);
      BH_Behaviour_SetInteractive(human, false);
      break;
    case BH_IncapacitatedState::kLying:
      m_fLifeTimer = kBHIncapacitatedLifeSeconds;
      m_fFireTimer = kBHIncapacitatedBurstPause;
      BH_Behaviour_SetInteractive(human, true);
      break;
    case BH_IncapacitatedState::kFiring:
      Fire();
      break;
    case BH_IncapacitatedState::kDying:
      BH_Behaviour_RequestDirectMove(human, kBHMoveIncapacitatedDeath);
      BH_Behaviour_SetInteractive(human, false);
      break;
    default:
      break;
  }
}

void BH_Behaviour_Incapacitated::Fire() {
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  if (human == nullptr) return;
  const BH_Actor* target = BH_ServerActor_Find(m_uFireTarget);
  const Kovan_Vector3 aim = target != nullptr ? target->GetPosition() : Kovan_Vector3{};
  const uint32_t move = BH_Incapacitated_FireMove(human->GetPosition(), human->GetOrientation(), aim);
  // A target behind him leaves no firing move, so the burst turns into his death. The nested
  // switch requests the death move and clears the interactive bit, which is why nothing more is
  // done here.
  if (move == kBHMoveIncapacitatedDeath) return SwitchToState(BH_IncapacitatedState::kDying);
  BH_Behaviour_RequestDirectMove(human, move);
  BH_Behaviour_SetInteractive(human, false);
}

void BH_Behaviour_Incapacitated::PerFrameUpdate(float) {
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  // Wounds are checked before the state, so they end him while falling or firing as well as lying.
  // The comparison is strict: exactly 40 points leave him alive.
  if (human != nullptr && human->GetDamageWhileControlled() > kBHIncapacitatedDamageLimit) return DieOfWounds(*human);
  switch (m_eState) {
    case BH_IncapacitatedState::kLying:
      UpdateLying();
      break;
    case BH_IncapacitatedState::kDying:
      m_pxAgent->GetController().m_bHoldFire = true;
      break;
    case BH_IncapacitatedState::kFalling:
    case BH_IncapacitatedState::kFiring:
      // They wait for the move messages.
      break;
    default:
      SwitchToState(BH_IncapacitatedState::kFalling);
      break;
  }
}

// Finishes the behaviour directly, without passing through kDying or waiting for a death move. The
// current move is stopped before the ragdoll is pushed, so the animation no longer holds the body.
// Without a client neither the finish-off message nor the ragdoll follows, but the finished flag
// is still set.
void BH_Behaviour_Incapacitated::DieOfWounds(BH_Human& human) {
  BH_Behaviour_SetInteractive(&human, true);
  if (BH_HumanClient* client = BH_ClientHuman_Find(human.GetGuid())) {
    // What the client plays ends: the body goes limp where it lies.
    if (BH_MotionController* moves = BH_Behaviour_ClientMoves(human.GetGuid())) moves->StopCurrentMove(true, false);
    SendFinishOff(human);
    if (BH_CharacterSkin* skin = client->GetSkin())
      skin->PushRagdoll(human.GetPosition(), human.GetOrientation().GetColumn(2) * kBHIncapacitatedRagdollImpulse);
  }
  m_uFlags |= kZellBehaviourFinished;
}

void BH_Behaviour_Incapacitated::UpdateLying() {
  // The game's frame step: the update's dt may be scaled or held by whoever drives it.
  const float step = Kovan_Time_GetClock().gameDelta;
  m_fLifeTimer -= step;
  // Life runs down during the pause too, but its end is acted on only once the pause is over. With
  // steps of 0.5 the first two updates bring the pause from 1 to 0 and return; the third, with
  // 28.5 s left, is the first to look for a target.
  if (m_fFireTimer > 0.0f) {
    m_fFireTimer -= step;
    return;
  }
  m_fFireTimer = -1.0f;
  // Expired life is tested before the target, so he dies rather than start another burst. With
  // steps of 0.5 and no target, the sixtieth update leaves exactly 0 and the sixty-first ends him.
  if (m_fLifeTimer < 0.0f) {
    m_fLifeTimer = -1.0f;
    return SwitchToState(BH_IncapacitatedState::kDying);
  }
  const uint32_t source = m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId;
  if (source != kZellNoEntity) {
    m_uFireTarget = source;
    SwitchToState(BH_IncapacitatedState::kFiring);
  }
}

// Death is told twice: the finish-off message goes through the routing, while the die-now message
// is handed straight to the human. If the second cannot be allocated, the first has already been
// sent.
void BH_Behaviour_Incapacitated::ReportDeath(BH_Human& human) {
  BH_Behaviour_SetInteractive(&human, true);
  SendFinishOff(human);
  Kovan_Message* dieNow = Kovan_Message_Alloc(kBHMsgDieNow, 0, human.GetType(), nullptr);
  if (dieNow == nullptr) return;
  dieNow->m_uSource = dieNow->m_uDestination = human.GetGuid();
  human.HandleMessage(dieNow);
  // This message did not go through the routing, so it is still owned here and has to be freed
  // after the call.
  Kovan_Message_Free(dieNow);
}

// The message must not be null, since its payload is read before anything else. The move word is
// taken from whatever arrives, but it counts only together with one of the two ids tested below.
bool BH_Behaviour_Incapacitated::HandleMessage(const Kovan_Message* message) {
  const uint32_t move = NamedMove(*message);
  if (message->m_uId == kKovanMsgStartMove && move == kBHMoveIncapacitatedLoop) {
    // A loop start that arrives while he is already lying is consumed without effect, so repeating
    // the pose does not rewind his life timer.
    if (!BH_Behaviour_IsDying(m_pxAgent->GetOwnerId()) && m_eState != BH_IncapacitatedState::kLying)
      SwitchToState(BH_IncapacitatedState::kLying);
    return true;
  }
  if (message->m_uId != kKovanMsgMoveFinished) return false;
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  if (IsFireOrDeathMove(move)) {
    if (human != nullptr) ReportDeath(*human);
    return true;
  }
  // The loop move is asked for again each time it ends, which keeps him in the pose for as long as
  // he lies. The message still counts as not handled.
  if (move == kBHMoveIncapacitatedLoop && m_eState == BH_IncapacitatedState::kLying)
    BH_Behaviour_RequestDirectMove(human, kBHMoveIncapacitatedLoop);
  return false;
}
