/*
 * Takes a soldier along one gamescene link in one of two ways. In mode 0 the root motion of an
 * animation sequence sets how far he gets along the link's spline; in mode 1 he walks from point
 * to point through a navigate child and ends with a mount move at the target node. State changes
 * go through SwitchToState, which cleans up the old state before it sets up the new one. Alarms,
 * panic requests and incapacitation interrupt the movement, and the resume state leads back into
 * it. The update stops for good once the finished or failed flag is set.
 */
#include "game/ai/BH_Behaviour_PatrolLink.h"

#include <cstdio>
#include <cstring>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_ActorList.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIParamsBlocks.h"
#include "game/ai/BH_AIReactions.h"
#include "game/ai/BH_Behaviour_Incapacitated.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/flow/BH_GameSetup.h"
#include "zell/params/Zell_BehaviourParams.h"

namespace {

constexpr int32_t kRecordVersion = 2;
// Compared with a squared speed, so he counts as still below 0.001 units per second.
constexpr float kStillSpeedSquared = 1e-6f;
constexpr int32_t kNodeBehaviourType = 7;
// The move id is read from bytes 4 to 7 of the payload, so anything shorter than 8 bytes cannot
// hold it.
constexpr uint32_t kMoveChangedBytes = 8;

// One count shared by all instances, not one per soldier.
uint32_t g_uRefusedMessages = 0;

Kovan_GamesceneNodeEntity* FindNode(uint32_t id) { return Kovan_GamesceneNodeTable().Find(id); }

void Store(uint8_t* at, const void* value, size_t bytes) { std::memcpy(at, value, bytes); }


}  // namespace

// The move id is at byte 0, the position at 8 to 19, the three matrix rows at 20, 32 and 44, and
// the variant at 56. Bytes 4 to 7 are not written, so the clearing at the start is what makes them
// zero.
void BH_PatrolLink_WriteMountMove(const Kovan_Vector3& nodePosition, const Kovan_Matrix33& orientation,
                                  int32_t variant, uint8_t (&payload)[kBHMountMoveBytes]) {
  std::memset(payload, 0, sizeof(payload));
  Store(payload, &kBHMoveMountGamescene, 4);
  const float position[3] = {nodePosition.x, nodePosition.y, nodePosition.z};
  Store(payload + 8, position, sizeof(position));
  for (int32_t row = 0; row < 3; ++row) Store(payload + 20 + 12 * row, orientation.m[row], 12);
  Store(payload + 56, &variant, 4);
}

uint32_t BH_Behaviour_PatrolLink::GetRefusedMessages() { return g_uRefusedMessages; }

BH_Behaviour_PatrolLink::BH_Behaviour_PatrolLink(BH_AIAgent_Human* agent)
    : BH_GamesceneChild(kBHBehaviourPatrolLink, agent), m_pxAgent(agent) {}

BH_Human* BH_Behaviour_PatrolLink::Owner() const { return BH_Behaviour_OwnerHuman(*m_pxAgent); }

// The link is looked up by id at each use instead of being held as a pointer, so callers must be
// ready for null.
const Kovan_GamesceneLinkEntity* BH_Behaviour_PatrolLink::Link() const {
  return Kovan_GamesceneLinkTable().Find(m_uLinkId);
}

// The link point he heads for, bounded by the path's own points; the node without them.
Kovan_Vector3 BH_Behaviour_PatrolLink::CurrentPoint() const {
  const Kovan_GamesceneLinkEntity* link = Link();
  if (link != nullptr && m_uPointIndex < link->GetSpline().GetPointCount())
    return link->GetSpline().GetPoints()[m_uPointIndex];
  const Kovan_GamesceneNodeEntity* node = FindNode(m_uTargetNode);
  return node != nullptr ? node->GetPosition() : Kovan_Vector3{};
}

// A null block or one of another kind changes nothing, and the earlier settings stay.
void BH_Behaviour_PatrolLink::SetParams(const void* parameters) {
  const auto* block = static_cast<const Zell_BehaviourParams*>(parameters);
  if (block == nullptr || !block->IsA(kBHParamsPatrolLink)) return;
  const auto& patrol = *static_cast<const BH_PatrolLinkParams*>(block);
  m_iMode = patrol.m_iMovementMode;
  m_uAnimationSet = patrol.m_uAnimationSet;
  m_iGait = patrol.m_iGait;
  m_bReserved = patrol.m_bReserved;
}

// The body interest is saved before it is switched on, for Stop to restore. The link, target node
// and first point are set up here for mode 1; mode 0 asks its actor for the current link in each
// update instead.
bool BH_Behaviour_PatrolLink::Start() {
  const bool started = Zell_Behaviour::Start();
  BH_AIMoveController& controller = m_pxAgent->GetController();
  m_bSavedBodyInterest = controller.m_bBodyInterest;
  controller.m_bBodyInterest = true;
  m_pxAgent->GetPerception().m_iAlertLevel = kBHAlertCalm;
  if (m_iMode == 1) {
    m_uLinkId = m_pxActor != nullptr ? m_pxActor->GetCurrentId() : kBHGamesceneNone;
    if (const Kovan_GamesceneLinkEntity* link = Link()) {
      m_uTargetNode = link->GetEndNode();
      m_uPointCount = link->GetSpline().GetPointCount();
    }
    // A link of five points starts at index 2, one of two points at index 1.
    m_uPointIndex = m_uPointCount > 2 ? 2 : 1;
    controller.m_bNavigationHold = false;
    controller.m_iGait = m_iGait;
    m_pxAgent->GetRoute().Release();
    const Kovan_GamesceneNodeEntity* node = FindNode(m_uTargetNode);
    // Asks UpdateFree for a move target on its first run while keeping the index; without the keep
    // flag it would step past the first point.
    if (node != nullptr && Owner() != nullptr) m_bRetarget = m_bKeepIndex = true;
    const auto* root = node != nullptr ? static_cast<const Zell_BehaviourParams*>(node->GetParams().Get()) : nullptr;
    if (root != nullptr && root->m_iType == kNodeBehaviourType && root->IsA(kZellParamsNode) &&
        !static_cast<const Zell_GS2NodeParams*>(root)->m_bWait)
      m_bStopAtEnd = false;
  }
  SwitchToState(BH_PatrolState::kResume);
  return started && !HasFlags(kZellBehaviourFailed);
}

void BH_Behaviour_PatrolLink::Stop() {
  DestroyChildren();
  m_pxAgent->GetController().m_bBodyInterest = m_bSavedBodyInterest;
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  m_uFlags &= ~kZellBehaviourActive;
}

// A message from another machine, or one too short, is counted and dropped but still returns true.
// The end of the mount move is what completes a link in mode 1; the end of any other move changes
// nothing.
bool BH_Behaviour_PatrolLink::HandleMessage(const Kovan_Message* message) {
  switch (message->m_uId) {
    case kKovanMsgGamesceneLeaveNode:
      return true;
    case kKovanMsgMovesEnded: {
      if (message->m_iSenderMachine != 0 || message->m_uLength < kMoveChangedBytes) {
        ++g_uRefusedMessages;
        return true;
      }
      uint32_t move = 0;
      // Copied bytewise because the payload need not be aligned for a 32-bit read.
      std::memcpy(&move, message->m_pPayload + 4, sizeof(move));
      if (m_iMode == 1 && move == kBHMoveMountGamescene) m_uFlags |= kZellBehaviourFinished;
      return true;
    }
    default:
      return false;
  }
}

// A silenced soldier still gets the stop request, the idle stance and the end of his sequence, but
// the move on his client is left alone.
void BH_Behaviour_PatrolLink::StopForReaction() {
  m_pxAgent->GetController().m_bStopRequest = true;
  if (BH_Human* human = Owner(); human != nullptr && human->GetStanceGraph() != nullptr)
    human->GetStanceGraph()->RequestStance(kBHStanceIdle);
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  const BH_Human* human = Owner();
  if (human == nullptr || human->IsSilenced()) return;
  if (BH_MotionController* moves = BH_Behaviour_ClientMoves(human->GetGuid())) moves->StopCurrentMove(true, false);
}

void BH_Behaviour_PatrolLink::ResumeWalking() {
  if (m_iMode != 1) return;
  BH_AIMoveController& controller = m_pxAgent->GetController();
  if (BH_Human* human = Owner()) human->SetAlert(false);
  controller.m_bMoveOption = true;
  controller.m_bNavigationHold = false;
  controller.m_iGait = m_iGait;
  controller.m_bWalk = true;
  // Both flags together send him to the point he was already heading for; the retarget flag alone
  // would skip it.
  m_bRetarget = m_bKeepIndex = true;
}

void BH_Behaviour_PatrolLink::LeaveState(BH_PatrolState next) {
  switch (m_eState) {
    case BH_PatrolState::kMoving:
      if (m_iMode == 0) {
        if (const Kovan_GamesceneLinkEntity* link = Link())
          for (; m_uNextEvent < link->GetPathNodes().size(); ++m_uNextEvent) link->FireNodeEvent(m_uNextEvent);
      } else if (next != BH_PatrolState::kPanicPending) {
        RemoveChildByType(kBHBehaviourNavigate, true, false);
        m_pxAgent->GetController().m_bWalk = false;
      }
      break;
    case BH_PatrolState::kInvestigate:
    case BH_PatrolState::kPanicPending:
      m_pxAgent->GetPerception().m_iAlertLevel = kBHAlertCalm;
      ResumeWalking();
      break;
    case BH_PatrolState::kShock:
      m_pxAgent->GetController().m_uFlags &= ~kBHControllerShock;
      break;
    case BH_PatrolState::kMounting:
      m_uFlags &= ~kZellBehaviourFinished;
      break;
    default:
      break;
  }
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
}

// The order matters: LeaveState reads the old state from the member and EnterState the new one.
// Switching to the state he is already in runs both.
void BH_Behaviour_PatrolLink::SwitchToState(BH_PatrolState state) {
  LeaveState(state);
  m_eState = state;
  EnterState();
}

void BH_Behaviour_PatrolLink::EnterState() {
  BH_Human* human = Owner();
  switch (m_eState) {
    case BH_PatrolState::kResume:
      if (human != nullptr && human->IsAlert()) human->SetAlert(false);
      return StopForReaction();
    case BH_PatrolState::kMoving:
      m_bResumeAfterLoad = false;
      if (m_iMode == 0) {
        // An animation set of all one bits means none, and no sequence is requested.
        if (m_pxActor != nullptr && m_uAnimationSet != 0xFFFFFFFFu)
          m_pxActor->RequestSequence(static_cast<int32_t>(m_uAnimationSet));
        return;
      }
      if (FindChildByType(kBHBehaviourNavigate, false) == nullptr &&
          CreateChild(kBHBehaviourNavigate, nullptr, true) == nullptr)
        std::fprintf(stderr, "ai: patrol link of %u walks without a navigate child (none made)\n",
                     m_pxAgent->GetOwnerId());
      if (human != nullptr && human->IsAlert()) human->SetAlert(false);
      m_pxAgent->GetController().m_bWalk = true;
      return;
    case BH_PatrolState::kInvestigate:
    case BH_PatrolState::kPanicPending:
    case BH_PatrolState::kCombat:
      return StopForReaction();
    case BH_PatrolState::kIncapacitated:
      // An existing child is kept, so entering again does not restart it; otherwise the other
      // children go before the new one is made.
      if (FindChildByType(kBHBehaviourIncapacitated, false) != nullptr) return;
      DestroyChildren();
      CreateChild(kBHBehaviourIncapacitated, nullptr, true);
      return;
    case BH_PatrolState::kDone:
      m_uFlags |= kZellBehaviourFinished;
      return;
    default:
      return;
  }
}

// Reacts to a rise in the alarm level, not to the level itself. After a reaction at 3, a level of
// 2 or 3 is passed over and a 4 is acted on; force lets the same or a lower level through. Level 0
// clears the memory of the last reaction and resumes if there was one. The level is returned in
// all cases, so the caller can hold the movement while it lasts.
int32_t BH_Behaviour_PatrolLink::React(bool force) {
  const int32_t code = m_pxAgent->GetPerception().m_iAlarmLevel;
  if (code == 0) {
    if (m_iLastReaction != 0) {
      m_iLastReaction = 0;
      SwitchToState(BH_PatrolState::kResume);
    }
    return code;
  }
  if (code > kBHPerceptionLevels || (code <= m_iLastReaction && !force)) return code;
  // Stored before the switch, so the same level does not trigger again unless forced.
  m_iLastReaction = code;
  BH_Human* human = Owner();
  if (human == nullptr) {
    SwitchToState(BH_PatrolState::kInvestigate);
    return code;
  }
  const BH_AIReaction& reaction = BH_AIReaction_ForLevel(code);
  if (reaction.m_pszSpeech != nullptr) human->Say(BH_Human_SpeechCategoryOf(reaction.m_pszSpeech));
  if (reaction.m_bTargets) {
    BH_AIMoveController& controller = m_pxAgent->GetController();
    controller.m_uFlags |= kBHControllerHasTarget;
    controller.SetTargetId(BH_Game_GetLocalPlayerCharacterId());
    controller.m_uTrackId = BH_Game_GetLocalPlayerCharacterId();
  }
  SwitchToState(reaction.m_bEngages ? BH_PatrolState::kCombat : BH_PatrolState::kInvestigate);
  return code;
}

// Without a motion controller on the client there is no move to wait for, so he counts as still.
// Without a human the answer is false, which keeps anything from being pushed.
bool BH_Behaviour_PatrolLink::IsStandingStill() const {
  const BH_Human* human = Owner();
  if (human == nullptr || human->GetVelocity().LengthSquared() >= kStillSpeedSquared) return false;
  const BH_MotionController* moves = BH_Behaviour_ClientMoves(human->GetGuid());
  return moves == nullptr || moves->GetCurrentMove() == nullptr;
}

// The state is not changed here, so a push that fails is tried again on the next update.
void BH_Behaviour_PatrolLink::PushWhenStill(int32_t type) {
  if (IsStandingStill()) m_pxAgent->PushBehaviour(type, nullptr);
}

// The mount move through his stance graph, which hands it to his client.
void BH_Behaviour_PatrolLink::SendMountMove() {
  const Kovan_GamesceneNodeEntity* node = FindNode(m_uTargetNode);
  BH_Human* human = Owner();
  if (node == nullptr || human == nullptr || human->GetStanceGraph() == nullptr) return;
  const bool threatened = m_pxAgent->GetTargetId() != kBHNoTarget ||
                          m_pxAgent->GetPerception().m_xFocus.m_uSourceId != kZellNoEntity;
  uint8_t payload[kBHMountMoveBytes];
  // With a target or a focus he mounts in the direction he already faces instead of turning to the
  // node's.
  BH_PatrolLink_WriteMountMove(node->GetPosition(), threatened ? human->GetOrientation() : node->GetOrientationMatrix(),
                               0, payload);
  human->GetStanceGraph()->StartMove(payload, sizeof(payload), kBHStanceIdle);
  m_pxAgent->GetController().m_bStopRequest = true;
  ++m_iMountMoves;
}

// The length of the root velocity gives the step and the spline gives position and facing, so
// sideways drift in the animation does not take him off the link. A zero dt returns before it can
// count as a missed frame.
void BH_Behaviour_PatrolLink::UpdateAnimated(float dt) {
  if (dt == 0.0f) return;
  const Kovan_GamesceneLinkEntity* link = m_pxActor != nullptr ? Kovan_GamesceneLinkTable().Find(m_pxActor->GetCurrentId())
                                                               : nullptr;
  if (link == nullptr) {
    m_uFlags |= kZellBehaviourFinished | kZellBehaviourFailed;
    return;
  }
  Kovan_Vector3 velocity;
  const bool present = m_pxActor->GetRootLinearMotion(&velocity);
  // Counts missed frames in a row: one frame with motion sets it back to zero.
  m_uMissedFrames = present ? 0 : m_uMissedFrames + 1;
  if (m_uMissedFrames > kBHPatrolMissedFramesAllowed) {
    m_uFlags |= kZellBehaviourFinished | kZellBehaviourFailed;
    return;
  }
  const float speed = present ? velocity.Length() : 0.0f;
  const float wanted = m_fDistance + speed * dt;
  Kovan_Vector3 position;
  Kovan_Quaternion orientation;
  const float reached = link->Evaluate(wanted, &position, &orientation);
  // A refused move leaves the distance as it was, so the next frame tries again from the same
  // place.
  if (!m_pxActor->MoveOwner(position, false)) return;
  m_pxActor->SetOwnerOrientation(orientation.ToMatrix33());
  m_fDistance = reached;
  // At most one event fires per frame; those passed in the same step follow in later frames or
  // when the state is left.
  if (m_uNextEvent < link->GetPathNodes().size() && link->GetNodeDistance(m_uNextEvent) <= m_fDistance)
    link->FireNodeEvent(m_uNextEvent++);
  // A distance wanted beyond the one reached means the link is used up. From 9.9 at speed 2 and dt
  // 0.1 he wants 10.1; if Evaluate gives back 10, then 0.1 / 2 is above zero and he is done. The
  // speed test guards the division.
  if (speed > 0.0f && (wanted - reached) / speed > 0.0f) SwitchToState(BH_PatrolState::kDone);
}

void BH_Behaviour_PatrolLink::UpdateFree() {
  BH_Human* human = Owner();
  if (human == nullptr || FindNode(m_uTargetNode) == nullptr) return SwitchToState(BH_PatrolState::kDone);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  if (!m_bRetarget) {
    if (!m_bStopAtEnd) {
      if (controller.m_bArrived) SwitchToState(BH_PatrolState::kDone);
      return;
    }
    const float radius = controller.m_fArrivalRadius > 0.0f ? controller.m_fArrivalRadius : 1.0f;
    // Both the distance and the controller's arrival flag must agree, so a flag left from an
    // earlier target does not count as reaching this point.
    if ((human->GetPosition() - CurrentPoint()).LengthSquared() < radius * radius && controller.m_bArrived) {
      if (IsLastPoint()) {
        SendMountMove();
        return SwitchToState(BH_PatrolState::kMounting);
      }
      m_bRetarget = true;
    }
    if (!m_bRetarget) return;
  }
  // Reaching point 2 moves on to 3; after a start or a resume the keep flag holds the index for
  // one pass.
  if (!m_bKeepIndex) ++m_uPointIndex;
  controller.SetMoveTarget(CurrentPoint());
  controller.m_bWalk = true;
  controller.m_bStopOnArrival = IsLastPoint();
  // This reads the gait the controller has at this moment, so it must come before the gait is set
  // again below.
  if (IsLastPoint()) controller.m_bMoveOption = controller.m_iGait == 0;
  m_bKeepIndex = m_bRetarget = false;
  controller.m_iGait = m_iGait;
}

void BH_Behaviour_PatrolLink::PerFrameUpdate(float dt) {
  if (HasFlags(kZellBehaviourFinished) || HasFlags(kZellBehaviourFailed)) return;
  BH_Human* human = Owner();
  if (human == nullptr || !m_pxAgent->HasComponents()) return SwitchToState(BH_PatrolState::kDone);
  if (human->IsSilenced()) {
    if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
    return;
  }
  // A range test, which relies on the reacting states lying together in the enumeration from
  // kInvestigate to kCombat.
  const bool reacting = m_eState >= BH_PatrolState::kInvestigate && m_eState <= BH_PatrolState::kCombat;
  if (human->IsIncapacitated() && !reacting) SwitchToState(BH_PatrolState::kIncapacitated);
  else if ((m_pxAgent->GetController().m_uFlags & kBHControllerSpecial) != 0 && !reacting)
    SwitchToState(BH_PatrolState::kPanicPending);
  switch (m_eState) {
    case BH_PatrolState::kResume:
    case BH_PatrolState::kMoving: {
      // Remembered before React, which can change the state. Resuming forces a reaction, so an
      // alarm that is still up is answered again before he walks on.
      const bool resuming = m_eState == BH_PatrolState::kResume;
      const int32_t code = React(resuming);
      if (code >= 2 && code <= kBHPerceptionLevels) return;
      // React may have switched him to a reaction at level 1, which the test above lets through.
      if (m_eState != BH_PatrolState::kResume && m_eState != BH_PatrolState::kMoving) return;
      if (resuming) SwitchToState(BH_PatrolState::kMoving);
      return m_iMode == 0 ? UpdateAnimated(dt) : UpdateFree();
    }
    case BH_PatrolState::kInvestigate:
      if (!IsStandingStill() || FindChildByType(kBHBehaviourInvestigate, false) != nullptr) return;
      // The flag tells the two visits apart. On the first he pushes the investigation; once it is
      // set and he is updated again with no such child, the investigation is over and he resumes.
      // A refused push leaves it false and is tried again.
      if (m_bInvestigating) {
        m_iLastReaction = 0;
        m_bInvestigating = false;
        return SwitchToState(BH_PatrolState::kResume);
      }
      m_bInvestigating = m_pxAgent->PushBehaviour(kBHBehaviourInvestigate, nullptr) != nullptr;
      return;
    case BH_PatrolState::kPanicPending:
      if ((m_pxAgent->GetController().m_uFlags & kBHControllerSpecial) == 0) return SwitchToState(BH_PatrolState::kResume);
      return PushWhenStill(kBHBehaviourPanic);
    case BH_PatrolState::kIncapacitated:
      // The child's disappearance is the sign that incapacitation has run its course, and the link
      // ends with it.
      if (FindChildByType(kBHBehaviourIncapacitated, false) == nullptr) SwitchToState(BH_PatrolState::kDone);
      return;
    case BH_PatrolState::kCombat:
      return PushWhenStill(kBHBehaviourCombat);
    case BH_PatrolState::kIdle:
    case BH_PatrolState::kMounting:
    case BH_PatrolState::kDone:
      return;
    default:
      m_uFlags |= kZellBehaviourFinished | kZellBehaviourFailed;
      return;
  }
}

// The order and widths here must match Load, with the behaviour record last. A new field needs a
// higher version and a version test in Load.
void BH_Behaviour_PatrolLink::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion).WriteInt32(static_cast<int32_t>(m_eState)).WriteUInt32(m_uAnimationSet);
  stream.WriteUInt32(m_uNextEvent).WriteUInt32(m_uMissedFrames).WriteFloat(m_fDistance).WriteFloat(m_fGroundOffset);
  stream.WriteUInt32(m_uTargetNode).WriteUInt32(m_uPointCount).WriteUInt32(m_uPointIndex).WriteUInt32(m_uLinkId);
  stream.WriteInt32(m_iGait).WriteInt32(m_iMode).WriteBool(m_bStopAtEnd).WriteBool(m_bSavedBodyInterest);
  stream.WriteBool(m_bReserved).WriteInt32(m_iLastReaction).WriteBool(m_bInvestigating);
  Zell_Behaviour::Save(stream);
}

// Most members are read in place, so a refused record leaves them changed; the state and last
// reaction are set only after the checks. Version 1 lacks the investigating flag, which then keeps
// its value.
void BH_Behaviour_PatrolLink::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  uint32_t state = 0, reaction = 0;
  stream.ReadInt32(version).ReadUInt32(state).ReadUInt32(m_uAnimationSet).ReadUInt32(m_uNextEvent);
  stream.ReadUInt32(m_uMissedFrames).ReadFloat(m_fDistance).ReadFloat(m_fGroundOffset).ReadUInt32(m_uTargetNode);
  stream.ReadUInt32(m_uPointCount).ReadUInt32(m_uPointIndex).ReadUInt32(m_uLinkId).ReadInt32(m_iGait);
  stream.ReadInt32(m_iMode).ReadBool(m_bStopAtEnd).ReadBool(m_bSavedBodyInterest).ReadBool(m_bReserved);
  stream.ReadUInt32(reaction);
  if (version >= 2) stream.ReadBool(m_bInvestigating);
  Zell_Behaviour::Load(stream);
  if (stream.IsInError() || state > static_cast<uint32_t>(BH_PatrolState::kDone)) {
    std::fprintf(stderr, "ai: patrol link record of %u ends early or is damaged, refused\n", m_pxAgent->GetOwnerId());
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  // The link's own points bound the saved index.
  const Kovan_GamesceneLinkEntity* link = Link();
  // A record saved with 8 points on a link that now has 5 is cut to 5. The event index may equal
  // the number of path nodes, which means that all have fired.
  if (link != nullptr && m_uPointCount > link->GetSpline().GetPointCount()) m_uPointCount = link->GetSpline().GetPointCount();
  if (link != nullptr && m_uNextEvent > link->GetPathNodes().size()) m_uNextEvent = static_cast<uint32_t>(link->GetPathNodes().size());
  m_eState = static_cast<BH_PatrolState>(state);
  m_iLastReaction = static_cast<int32_t>(reaction);
  m_bResumeAfterLoad = true;
}
