/*
 * Steps a soldier through the states of his stay at a gamescene node, from settling in to picking
 * the link he leaves by. PerFrameUpdate first looks for a reason to change state, then runs the
 * current state's update; most changes go through SwitchToState, which undoes the old state before
 * setting up the new one. ChooseLink ends the stay from whatever state he is in. The agent's move
 * controller outlives this behaviour, so Start saves body interest and vision before changing
 * them. SetParams has to come before Start, which already reads the ignore-threats setting.
 */
#include "game/ai/BH_Behaviour_AtNode.h"

#include <cstdio>
#include <cstring>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_ActorList.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIParamsBlocks.h"
#include "game/ai/BH_Behaviour_Incapacitated.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_ReactionMoves.h"

namespace {

constexpr int32_t kRecordVersion = 4;
constexpr uint32_t kStance11 = 11;
constexpr int32_t kSpeechChatter = 7;
constexpr int32_t kSpeechHeardSound = 5;
constexpr int32_t kSpeechEnemySpotted = 14;
// Compared with a draw from 1 to 100, so he speaks on 1 to 39: 39 times in 100, not 40.
constexpr int32_t kChatterBelow = 40;
// The square of a speed of 0.001, so the test needs no square root.
constexpr float kStillSpeedSquared = 1e-6f;
// The squared distance between two unit directions is 2 - 2cos(angle). 0.3 gives a cosine of 0.85,
// so he counts as facing the node within about 32 degrees.
constexpr float kFacingSquaredDistance = 0.3f;
constexpr uint32_t kNodeOrderBytes = 8;

uint32_t g_uRefusedMessages = 0;

Kovan_GamesceneNodeEntity* FindNode(uint32_t id) { return Kovan_GamesceneNodeTable().Find(id); }

// The soldier's own messages come from this machine only.
bool Refuse(const Kovan_Message& message, uint32_t minimumLength) {
  // The length is unsigned, so a minimum of 0 leaves the sender as the only test.
  if (message.m_iSenderMachine == 0 && message.m_uLength >= minimumLength) return false;
  ++g_uRefusedMessages;
  return true;
}

}  // namespace

uint32_t BH_Behaviour_AtNode::GetRefusedMessages() { return g_uRefusedMessages; }

BH_Behaviour_AtNode::BH_Behaviour_AtNode(BH_AIAgent_Human* agent)
    : BH_GamesceneChild(kBHBehaviourAtNode, agent), m_pxAgent(agent) {}

BH_Human* BH_Behaviour_AtNode::Owner() const { return BH_Behaviour_OwnerHuman(*m_pxAgent); }

void BH_Behaviour_AtNode::SetParams(const void* parameters) {
  const auto* block = static_cast<const Zell_BehaviourParams*>(parameters);
  // A null block or one of another kind leaves the present settings alone. The kind is tested
  // before the downcast, which checks nothing itself.
  if (block == nullptr || block->m_iKind != kBHParamsAtNode) return;
  const auto& atNode = *static_cast<const BH_AtNodeParams*>(block);
  m_xStay.Take(atNode);
  m_bUseStance11 = atNode.m_bUseStance11;
  m_bIgnoreThreats = atNode.m_bIgnoreThreats;
  m_bSetAlertLevel = atNode.m_bSetAlertLevel;
  m_iAlertLevel = atNode.m_iAlertLevel;
}

// A target or a focus source is enough to count as a threat. EnterAlert and UpdateAlert tell the
// two apart: only a target raises the level to combat.
bool BH_Behaviour_AtNode::HasThreat() const {
  return m_pxAgent->GetTargetId() != kBHNoTarget || m_pxAgent->GetPerception().m_xFocus.m_uSourceId != kZellNoEntity;
}

bool BH_Behaviour_AtNode::Start() {
  const bool started = Zell_Behaviour::Start();
  if (m_pxAgent->IsActive()) m_pxAgent->SetBreakOff(false);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  m_bSavedBodyInterest = controller.m_bBodyInterest;
  controller.m_bBodyInterest = false;
  // Read before the next statement overwrites the bit. UpdatePanicPending needs the saved value
  // too, and it goes into the record.
  m_bSavedRestrictedVision = (controller.m_uFlags & kBHControllerRestrictedVision) != 0;
  controller.m_uFlags = m_bIgnoreThreats ? controller.m_uFlags | kBHControllerRestrictedVision
                                         : controller.m_uFlags & ~kBHControllerRestrictedVision;
  BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  if (!m_bIgnoreThreats) memory.RaiseAlert(m_pxAgent->GetTargetId() != kBHNoTarget ? kBHAlertCombat : kBHAlertSearching);
  memory.m_fRefreshTime = 0.0f;
  // Without a scene actor the id already held is kept. An id the node table does not know leaves
  // aim and facing as they were.
  if (m_pxActor != nullptr) m_uNodeId = m_pxActor->GetCurrentId();
  if (const Kovan_GamesceneNodeEntity* node = FindNode(m_uNodeId)) {
    Kovan_Vector3 direction = node->GetOrientationMatrix().GetColumn(2);
    // Flattened so that a tilted node does not make him aim up or down. The result is not scaled
    // back to unit length: (0.6, 0.5, 0.6) becomes (0.6, 0, 0.6).
    direction.y = 0.0f;
    m_pxAgent->GetChannels().SetAim(direction);
    m_pxAgent->GetChannels().SetDesiredFacing(direction);
  }
  return started;
}

void BH_Behaviour_AtNode::Stop() {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_bBodyInterest = m_bSavedBodyInterest;
  if (m_bIgnoreThreats)
    controller.m_uFlags = m_bSavedRestrictedVision ? controller.m_uFlags | kBHControllerRestrictedVision
                                                   : controller.m_uFlags & ~kBHControllerRestrictedVision;
  // Stop does not go through LeaveState, so a shock bit set by EnterState has to be cleared here.
  if (m_bShockMoveActive) controller.m_uFlags &= ~kBHControllerShock;
  if (m_pxAgent->IsActive()) {
    m_pxAgent->SetBreakOff(true);
    if (controller.m_bOwnPositionReference) controller.m_bNavigationHold = true;
  }
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  DestroyChildren();
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_AtNode::Reset() {
  BH_Human* human = Owner();
  if (human == nullptr || human->GetStanceGraph() == nullptr) return;
  human->GetStanceGraph()->AllowLeavingGamescene();
  human->GetStanceGraph()->RequestStance(kBHStanceIdle);
}

bool BH_Behaviour_AtNode::HandleMessage(const Kovan_Message* message) {
  switch (message->m_uId) {
    case kKovanMsgGamesceneLeaveNode:
      // The exit condition is not asked: the link is chosen at once. A refused message still
      // counts as handled.
      if (!Refuse(*message, 0)) ChooseLink();
      return true;
    case kBHMsgCombatOrder: {
      // An empty order is handled without being counted; one of 1 to 7 bytes is refused and
      // counted.
      if (message->m_uLength == 0) return true;
      if (Refuse(*message, kNodeOrderBytes)) return true;
      uint32_t node = kBHGamesceneNone;
      // Bytes 4 to 7 are copied out because the payload may not be aligned for a 32-bit read. The
      // length test above has to come first.
      std::memcpy(&node, message->m_pPayload + 4, sizeof(node));
      if (node != kBHGamesceneNone) m_uAssignedNode = node;
      return true;
    }
    default:
      return false;
  }
}

// Each call ends the stay and draws afresh, so two calls can give different links. GetLink reads
// the last draw without these effects.
uint32_t BH_Behaviour_AtNode::GetChosenLink() {
  ChooseLink();
  return m_uChosenLink;
}

bool BH_Behaviour_AtNode::IsExitConditionMet(float dt) { return m_xStay.IsMet(dt, m_pxActor, m_uNodeId); }

void BH_Behaviour_AtNode::ChooseLink() {
  m_uChosenLink = kBHGamesceneNone;
  // Has to run before the finished flag is set: when he is already done, LeaveState clears that
  // flag.
  LeaveState();
  m_uFlags |= kZellBehaviourFinished;
  m_eState = BH_AtNodeState::kDone;
  const Kovan_GamesceneNodeEntity* node = FindNode(m_uNodeId);
  // A missing node or a broken result adds the failed flag. After other results he is merely
  // finished, and if the link is still none, HasChosenLink returns false.
  if (node == nullptr ||
      BH_Gamescene_ChooseFreeLink(*node, Kovan_Random_Global().Next(), &m_uChosenLink) == BH_LinkChoice::kBroken)
    m_uFlags |= kZellBehaviourFailed;
}

void BH_Behaviour_AtNode::CommonLeave() {
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  const BH_Human* human = Owner();
  if (human == nullptr || human->IsSilenced()) return;
  if (BH_MotionController* moves = BH_Behaviour_ClientMoves(human->GetGuid())) moves->StopCurrentMove(true, false);
}

// Undoes what entering the current state set up but leaves m_eState alone, so the caller has to
// set the next state itself.
void BH_Behaviour_AtNode::LeaveState() {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  switch (m_eState) {
    case BH_AtNodeState::kShock:
      CommonLeave();
      m_bShockMoveActive = false;
      controller.m_uFlags &= ~kBHControllerShock;
      break;
    case BH_AtNodeState::kAlert:
      CommonLeave();
      if (controller.m_bShootingPresent) {
        controller.SetTargetId(kBHControllerNone);
        RemoveChildByType(kBHBehaviourShoot, true, false);
        // Cleared together with the child, or StartShooting would make none on the next alert.
        controller.m_bShootingPresent = false;
      }
      break;
    case BH_AtNodeState::kDone:
      // PerFrameUpdate returns early while this flag is set, so a state entered after done could
      // not run with it.
      m_uFlags &= ~kZellBehaviourFinished;
      break;
    default:
      CommonLeave();
      break;
  }
}

void BH_Behaviour_AtNode::SwitchToState(BH_AtNodeState state) {
  LeaveState();
  // Stored before EnterState runs, because entering may switch again: EnterWaiting can go straight
  // to done and EnterAlert to shock. A write to m_eState after EnterState would lose that nested
  // change.
  m_eState = state;
  EnterState();
}

void BH_Behaviour_AtNode::RequestStance(uint32_t stance) const {
  const BH_Human* human = Owner();
  if (human != nullptr && human->GetStanceGraph() != nullptr) human->GetStanceGraph()->RequestStance(stance);
}

void BH_Behaviour_AtNode::EnterState() {
  BH_Human* human = Owner();
  switch (m_eState) {
    case BH_AtNodeState::kWaiting:
      return EnterWaiting();
    case BH_AtNodeState::kPanicPending:
      // He is stopped first, since UpdatePanicPending pushes the panic behaviour only once he
      // stands still.
      m_pxAgent->GetController().m_bStopRequest = true;
      RequestStance(kBHStanceIdle);
      return CommonLeave();
    case BH_AtNodeState::kIncapacitated:
      if (human != nullptr) human->SetAlert(false);
      return;
    case BH_AtNodeState::kShock:
      BH_Behaviour_RequestDirectMove(human, kBHMoveShockIdle);
      // Kept apart from the controller's bit so that Stop clears the bit only when this behaviour
      // has set it.
      m_bShockMoveActive = true;
      m_pxAgent->GetController().m_uFlags |= kBHControllerShock;
      return;
    case BH_AtNodeState::kAlert:
      return EnterAlert();
    case BH_AtNodeState::kDone:
      m_uFlags |= kZellBehaviourFinished;
      return;
    default:
      return;
  }
}

void BH_Behaviour_AtNode::EnterWaiting() {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_bStopRequest = true;
  controller.m_bNavigationHold = false;
  BH_Human* human = Owner();
  if (human != nullptr) {
    human->SetVelocity({});
    human->SetAngularVelocity({});
    // Requests the idle stance, so the request for stance 11 has to come after it.
    Reset();
    // Without a sequence (-1) he is alert at once. With one he starts out not alert, and
    // UpdateWaiting changes that when the sequence is done.
    human->SetAlert(m_xStay.m_iSequenceId == -1);
  }
  if (m_bUseStance11) RequestStance(kStance11);
  // With no wait asked for he is done within this same call, before any sequence, chatter or alert
  // level is applied.
  if (!m_xStay.m_bWait) return ChooseLink();
  if (m_pxActor != nullptr && m_xStay.m_iSequenceId != -1) m_pxActor->RequestSequence(m_xStay.m_iSequenceId);
  if (human != nullptr && static_cast<int32_t>(Kovan_Random_Global().Next() % 100) + 1 < kChatterBelow)
    human->Say(kSpeechChatter);
  // A level outside the range from calm to combat is ignored, not clamped.
  if (m_bSetAlertLevel && m_iAlertLevel >= kBHAlertCalm && m_iAlertLevel <= kBHAlertCombat)
    m_pxAgent->GetPerception().RaiseAlert(m_iAlertLevel);
}

void BH_Behaviour_AtNode::StartShooting() {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // Both EnterAlert and Load come here; the mark keeps a second shooting child from being made.
  if (controller.m_bShootingPresent) return;
  if (CreateChild(kBHBehaviourShoot, nullptr, true) == nullptr)
    std::fprintf(stderr, "ai: at-node of %u has no shooting child (none made)\n", m_pxAgent->GetOwnerId());
  controller.m_bShootingPresent = true;
}

void BH_Behaviour_AtNode::EnterAlert() {
  if (m_bUseStance11) RequestStance(kStance11);
  BH_Human* human = Owner();
  const bool hasTarget = m_pxAgent->GetTargetId() != kBHNoTarget;
  if (human != nullptr) {
    human->SetAlert(true);
    human->Say(hasTarget ? kSpeechEnemySpotted : kSpeechHeardSound);
  }
  m_pxAgent->GetPerception().RaiseAlert(hasTarget ? kBHAlertCombat : kBHAlertSearching);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_bHoldFire = false;
  controller.SetTargetId(m_pxAgent->GetTargetId());
  StartShooting();
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  // The shock needs a target he is hostile to and has had in his line of sight, and no shock
  // already marked on the controller.
  const bool shockAllowed = !m_bShocked && (controller.m_uFlags & kBHControllerShock) == 0 && human != nullptr &&
                            human->IsHostileToGuid(m_pxAgent->GetTargetId()) &&
                            m_pxAgent->GetPerception().HadLineOfSight();
  // The draw modulo 3 gives 0, 1 or 2, and 1 or 2 startles him. Coming back from a shock,
  // m_bShocked is true and rules out another; clearing it below lets a later alert startle him
  // again.
  const bool startled = !m_bShocked && Kovan_Random_Global().Next() % 3 != 0;
  m_bShocked = false;
  // Leaving the alert state here takes down the target and the shooting child set up above. Both
  // are set up again when the shock ends and he enters the alert state once more.
  if (shockAllowed && startled) SwitchToState(BH_AtNodeState::kShock);
}

// Along the node's direction, looking ten metres out along it.
void BH_Behaviour_AtNode::FaceNode() {
  const Kovan_GamesceneNodeEntity* node = FindNode(m_uNodeId);
  const BH_Human* human = Owner();
  // With no node to face, he goes on aiming the way he is already turned.
  if (node == nullptr) {
    if (human != nullptr) m_pxAgent->GetChannels().SetDesiredAim(human->GetOrientation().GetColumn(2));
    m_pxAgent->GetController().m_bWalk = false;
    return;
  }
  const Kovan_Vector3 direction = node->GetOrientationMatrix().GetColumn(2);
  m_pxAgent->GetChannels().SetDesiredAim(direction);
  if (human != nullptr) m_pxAgent->GetChannels().SetDesiredLookPoint(human->GetPosition() + direction * 10.0f);
}

bool BH_Behaviour_AtNode::IsStandingStill() const {
  const BH_Human* human = Owner();
  // A missing character does not count as standing still, so a pending panic or a shock keeps
  // waiting. A missing motion controller, by contrast, counts as no move playing.
  if (human == nullptr || human->GetVelocity().LengthSquared() >= kStillSpeedSquared) return false;
  const BH_MotionController* moves = BH_Behaviour_ClientMoves(human->GetGuid());
  return moves == nullptr || moves->GetCurrentMove() == nullptr;
}

void BH_Behaviour_AtNode::UpdateWaiting(float dt) {
  // Tested before the exit condition, so on a frame where both hold he turns alert and the stay
  // goes on.
  if (!m_bIgnoreThreats && HasThreat()) return SwitchToState(BH_AtNodeState::kAlert);
  FaceNode();
  BH_Human* human = Owner();
  if (human != nullptr && !human->IsAlert() && m_pxActor != nullptr && m_xStay.m_iSequenceId != -1)
    human->SetAlert(m_pxActor->IsSequenceDone(m_xStay.m_iSequenceId));
  if (m_bSetAlertLevel && m_iAlertLevel == kBHAlertCombat) m_pxAgent->GetPerception().RaiseAlert(kBHAlertCombat);
  if (IsExitConditionMet(dt)) {
    m_xStay.m_bWait = false;
    ChooseLink();
  }
}

void BH_Behaviour_AtNode::UpdatePanicPending() {
  // If the bit goes away before the panic starts, he settles in again through EnterWaiting, with
  // its stance, sequence and chatter.
  if ((m_pxAgent->GetController().m_uFlags & kBHControllerSpecial) == 0) return SwitchToState(BH_AtNodeState::kWaiting);
  if (!IsStandingStill()) return;
  // Restricted vision that this stay added must not carry over into the panic behaviour; the bit
  // stays if it was set before Start.
  if (m_bIgnoreThreats && !m_bSavedRestrictedVision)
    m_pxAgent->GetController().m_uFlags &= ~kBHControllerRestrictedVision;
  m_pxAgent->PushBehaviour(kBHBehaviourPanic, nullptr);
}

void BH_Behaviour_AtNode::UpdateAlert(float dt) {
  if (HasThreat()) {
    m_pxAgent->AimAtTarget();
    if (m_pxAgent->GetTargetId() != kBHNoTarget) {
      BH_AIMoveController& controller = m_pxAgent->GetController();
      // Filled only when empty, so a target the controller already holds is kept.
      if (controller.m_uTarget == kBHControllerNone) controller.SetTargetId(m_pxAgent->GetTargetId());
      m_pxAgent->GetPerception().RaiseAlert(kBHAlertCombat);
    }
  } else {
    const Kovan_GamesceneNodeEntity* node = FindNode(m_uNodeId);
    const BH_Human* human = Owner();
    if (node == nullptr || human == nullptr) return SwitchToState(BH_AtNodeState::kWaiting);
    const Kovan_Vector3 direction = node->GetOrientationMatrix().GetColumn(2);
    if ((human->GetOrientation().GetColumn(2) - direction).LengthSquared() < kFacingSquaredDistance)
      return SwitchToState(BH_AtNodeState::kWaiting);
    m_pxAgent->GetChannels().SetDesiredAim(direction);
    m_pxAgent->GetChannels().SetDesiredLookPoint(human->GetPosition() + direction);
  }
  // Asked with or without a threat, so he can leave while a target is still known. The returns to
  // waiting above skip it for that frame.
  if (IsExitConditionMet(dt)) {
    m_xStay.m_bWait = false;
    ChooseLink();
  }
}

void BH_Behaviour_AtNode::PerFrameUpdate(float) {
  if (HasFlags(kZellBehaviourFinished) || HasFlags(kZellBehaviourFailed)) return;
  BH_Human* human = Owner();
  if (human == nullptr || !m_pxAgent->HasComponents()) {
    LeaveState();
    m_uFlags |= kZellBehaviourFinished;
    m_eState = BH_AtNodeState::kDone;
    return;
  }
  // A silenced character keeps his state, and no exit test is run until he is no longer silenced.
  if (human->IsSilenced()) {
    if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
    return;
  }
  // The causes tested below can last many frames; without this check the state would be left and
  // entered again on each of them.
  const bool handedOver = m_eState == BH_AtNodeState::kPanicPending || m_eState == BH_AtNodeState::kIncapacitated;
  if (human->IsIncapacitated() && !handedOver) SwitchToState(BH_AtNodeState::kIncapacitated);
  else if ((m_pxAgent->GetController().m_uFlags & kBHControllerSpecial) != 0 && !handedOver)
    SwitchToState(BH_AtNodeState::kPanicPending);
  // The exit tests count the game's frame step.
  const float step = Kovan_Time_GetClock().gameDelta;
  switch (m_eState) {
    case BH_AtNodeState::kNew:
      return SwitchToState(BH_AtNodeState::kWaiting);
    case BH_AtNodeState::kWaiting:
      return UpdateWaiting(step);
    case BH_AtNodeState::kPanicPending:
      return UpdatePanicPending();
    case BH_AtNodeState::kIncapacitated:
      // He holds here as long as a child of this type is found. The first frame without one ends
      // the stay, and no link is drawn on this path.
      if (FindChildByType(kBHBehaviourIncapacitated, false) != nullptr) return;
      LeaveState();
      m_eState = BH_AtNodeState::kDone;
      m_uFlags |= kZellBehaviourFinished;
      return;
    case BH_AtNodeState::kShock:
      if (!IsStandingStill()) return;
      human->SetAlert(true);
      m_bShocked = true;
      return SwitchToState(BH_AtNodeState::kAlert);
    case BH_AtNodeState::kAlert:
      return UpdateAlert(step);
    default:
      return;
  }
}

void BH_Behaviour_AtNode::Save(Kovan_Stream& stream) const {
  // Load reads the fields in this same order. A new field has to go at the end under a higher
  // version, or older records would be misread.
  stream.WriteInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(m_uNodeId).WriteBool(m_bSavedBodyInterest).WriteInt32(static_cast<int32_t>(m_eState));
  stream.WriteInt32(m_iReservedWord).WriteFloat(m_xReservedPoint.x).WriteFloat(m_xReservedPoint.y);
  stream.WriteFloat(m_xReservedPoint.z).WriteBool(m_xStay.m_bWait);
  // A sequence of -1 is written as 4294967295, and the cast in Load turns it back into -1.
  stream.WriteUInt32(static_cast<uint32_t>(m_xStay.m_iSequenceId)).WriteInt32(m_xStay.m_iExitCondition);
  stream.WriteFloat(m_xStay.m_fTimer).WriteBool(m_bUseStance11).WriteBool(m_bIgnoreThreats);
  stream.WriteBool(m_bSavedRestrictedVision).WriteBool(m_bSetAlertLevel).WriteInt32(m_iAlertLevel);
}

void BH_Behaviour_AtNode::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  stream.ReadUInt32(m_uNodeId);
  if (version >= 1) stream.ReadBool(m_bSavedBodyInterest);
  // Fields newer than the record keep their present values: a version 2 record ends after the
  // ignore-threats flag, so the two tests below it read nothing.
  if (version >= 2) {
    int32_t state = 0;
    uint32_t sequence = 0;
    stream.ReadInt32(state).ReadInt32(m_iReservedWord).ReadFloat(m_xReservedPoint.x).ReadFloat(m_xReservedPoint.y);
    stream.ReadFloat(m_xReservedPoint.z).ReadBool(m_xStay.m_bWait).ReadUInt32(sequence);
    stream.ReadInt32(m_xStay.m_iExitCondition).ReadFloat(m_xStay.m_fTimer).ReadBool(m_bUseStance11);
    stream.ReadBool(m_bIgnoreThreats);
    // A state outside 0 to 6, say 9, becomes kNew, so the stay starts over instead of holding a
    // value that no case handles.
    m_eState = state >= 0 && state <= static_cast<int32_t>(BH_AtNodeState::kDone) ? static_cast<BH_AtNodeState>(state)
                                                                                  : BH_AtNodeState::kNew;
    m_xStay.m_iSequenceId = static_cast<int32_t>(sequence);
  }
  if (version >= 3) stream.ReadBool(m_bSavedRestrictedVision);
  if (version >= 4) stream.ReadBool(m_bSetAlertLevel).ReadInt32(m_iAlertLevel);
  // Asked once after all the reads, so some fields may already have changed. The failed flag makes
  // PerFrameUpdate return before it uses them.
  if (stream.IsInError()) {
    std::fprintf(stderr, "ai: at-node record of %u ends early, refused\n", m_pxAgent->GetOwnerId());
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  if (!HasFlags(kZellBehaviourActive)) return;
  if (m_pxAgent->IsActive()) m_pxAgent->SetBreakOff(false);
  // Loading sets the state without EnterState, so an alert soldier's shooting child has to be
  // asked for here.
  if (m_eState == BH_AtNodeState::kAlert) StartShooting();
  Reset();
  // The scene actor's current node takes the place of the recorded one.
  if (m_pxActor != nullptr) m_uNodeId = m_pxActor->GetCurrentId();
}
