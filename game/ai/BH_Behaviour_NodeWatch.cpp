/*
 * Keeps a soldier at a scene node until his stay is over, then picks the link he leaves by, unless
 * something he perceives or is told takes him away. Start holds the shared movement controller and
 * Stop gives the hold back, so the two belong together. Each frame the orders that override the
 * watch are tested first, then nearby alarms, and last the state machine advances. A state change
 * runs the old state's exit before the new one's entry, and an entry may change state again.
 * Investigation, combat and panic are pushed onto the agent as separate behaviours once he stands
 * still.
 */
#include "game/ai/BH_Behaviour_NodeWatch.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_GamesceneNodeEntity.h"
#include "engine/world/types/Kovan_PathEntity.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIReactions.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_ReactionMoves.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_NodeGroup.h"
#include "game/objects/BH_Squad.h"

namespace {

// Load reads the fields by version, so a new field goes at the end of the record under a raised
// number.
constexpr int32_t kRecordVersion = 7;
// This is a squared speed, so it stands for a speed of 0.001.
constexpr float kStillSpeedSquared = 1e-6f;
constexpr int32_t kChatterBelow = 40;
// Soldiers nearer than this (squared) pass their alarm on.
constexpr float kNeighbourDistanceSquared = 25.0f;
constexpr int32_t kHumanAgentKind = 3;
// The level's marked spots of this kind within this band, in plain sight, are what the
// movement controller is told of (its flag bit 3).
constexpr uint32_t kNoticedSpotKind = 0x1cac5928;
constexpr float kNoticedSpotNearest = 1.0f;
constexpr float kNoticedSpotFarthest = 10.0f;

// The nearest axis points of the noticed kind's capsules a query touched (a capsule
// query's callback may not cast, so the rays come after).
struct NoticedSpots {
  // The soldier's position when the query is made; the closest-point search and the rays both
  // start from it.
  Kovan_Vector3 m_xFrom;
  std::vector<Kovan_Vector3> m_axPoints;
};

// The user pointer has to be the NoticedSpots handed to QueryBox. Other kinds are dropped here, so
// no ray is spent on them.
void CollectNoticedSpot(void* user, const Kovan_Capsule* capsule) {
  auto* spots = static_cast<NoticedSpots*>(user);
  if (capsule->m_uKind != kNoticedSpotKind) return;
  Kovan_Vector3 point;
  capsule->ClosestAxisPoint(spots->m_xFrom, 0.0f, nullptr, &point, nullptr, nullptr, true);
  spots->m_axPoints.push_back(point);
}

Kovan_GamesceneNodeEntity* FindNode(uint32_t id) { return Kovan_GamesceneNodeTable().Find(id); }


// The move a 163 (its first word) or a 164 (its second) names; 0 for a payload too short.
uint32_t NamedMove(const Kovan_Message& message) {
  // The first message needs at least 4 payload bytes, the second at least 8. The word is copied
  // out because an untyped payload promises no alignment.
  const uint32_t offset = message.m_uId == kKovanMsgMoveFinished ? 0 : 4;
  uint32_t move = 0;
  if (message.m_pPayload != nullptr && message.m_uLength >= offset + sizeof(move))
    std::memcpy(&move, static_cast<const uint8_t*>(message.m_pPayload) + offset, sizeof(move));
  return move;
}

}  // namespace

BH_Behaviour_NodeWatch::BH_Behaviour_NodeWatch(BH_AIAgent* agent)
    : BH_GamesceneChild(kBHBehaviourNodeWatch, agent), m_pxAgent(agent) {}

// Looked up by id on each call, so a soldier who is gone gives null. CheckNearbyAlarm,
// IsCalledAway and NoticeNearSpot do not test for that; they rely on the test PerFrameUpdate makes
// before calling them.
BH_Human* BH_Behaviour_NodeWatch::OwnerHuman() const { return BH_ServerHuman_Find(m_pxAgent->GetOwnerId()); }

void BH_Behaviour_NodeWatch::SetParams(const void* parameters) {
  const auto* block = static_cast<const Zell_BehaviourParams*>(parameters);
  // The kind is tested before the downcast. A null block or one of another kind leaves the stay as
  // it was.
  if (block == nullptr || block->m_iKind != kBHParamsNodeWatch) return;
  m_xStay.Take(*static_cast<const BH_AIParams_NodeWatch*>(block));
}

bool BH_Behaviour_NodeWatch::Start() {
  Zell_Behaviour::Start();
  // Break-off is switched off for the length of the watch; Stop turns it on again under the same
  // active test.
  if (m_pxAgent->IsActive()) m_pxAgent->SetBreakOff(false);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // Has to be read before the next statement overwrites it, because Stop puts this value back.
  m_bSavedHold = controller.m_bHold;
  controller.m_bHold = controller.m_bWaiting = true;
  controller.m_bResume = false;
  m_pxAgent->GetPerception().m_bAlerted = false;
  if (BH_Human* human = OwnerHuman()) {
    if (human->IsAlert()) human->SetAlert(false);
    human->SetBehaviourFlag(kBHBehaviourTurnToAim, false);
    // The reacting states wait for IsStandingStill, which reads this velocity, so motion left from
    // the walk to the node must not linger.
    human->SetVelocity({});
    human->SetAngularVelocity({});
    RequestIdleStance();
  }
  // Without a scene actor the id keeps its earlier value, and the lookup below decides whether it
  // names a node.
  if (m_pxActor != nullptr) m_uNodeId = m_pxActor->GetCurrentId();
  if (FindNode(m_uNodeId) != nullptr) {
    RequestIdleStance();
    const BH_NodeGroupMatch group = BH_NodeGroup_FindListing(m_uNodeId);
    if (group.m_uGroup != kKovanGuidNone) {
      m_uGroupId = group.m_uGroup;
      m_bGroupFlag = group.m_bChoiceFlag;
    }
  }
  m_uPreviousNode = m_uNodeId;
  return true;
}

void BH_Behaviour_NodeWatch::Reset() { RequestIdleStance(); }

// He stands at the node: the gamescene stance that brought him there may be left.
void BH_Behaviour_NodeWatch::RequestIdleStance() const {
  const BH_Human* human = OwnerHuman();
  if (human == nullptr || human->GetStanceGraph() == nullptr) return;
  human->GetStanceGraph()->AllowLeavingGamescene();
  human->GetStanceGraph()->RequestStance(kBHStanceIdle);
}

void BH_Behaviour_NodeWatch::Stop() {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // The controller outlives the watch, so its hold returns to what Start found, and the shock bit
  // is cleared only if this watch set it.
  controller.m_bHold = m_bSavedHold;
  if (m_bShockMove) controller.m_uFlags &= ~kBHControllerShock;
  if (m_pxAgent->IsActive()) {
    m_pxAgent->SetBreakOff(true);
    // A target picked up during the watch makes the controller resume. Start cleared that flag, so
    // it does not carry over from before.
    if ((controller.m_uFlags & kBHControllerHasTarget) != 0) controller.m_bResume = true;
  }
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  // Only the active bit goes; finished or failed stays readable after the stop.
  m_uFlags &= ~kZellBehaviourActive;
}

bool BH_Behaviour_NodeWatch::HandleMessage(const Kovan_Message* message) {
  switch (message->m_uId) {
    // Taken without action: UpdateState notices the return from an investigation through
    // m_bInvestigationPushed.
    case kBHMsgInvestigated:
      return true;
    case kKovanMsgMoveFinished:
    case kKovanMsgMovesEnded:
      EndIdleMove(NamedMove(*message));
      return true;
    case kKovanMsgGamesceneLeaveNode:
      PickNextLink();
      return true;
    default:
      return false;
  }
}

// An idle move played out while he waits: he waits on (with another idle) unless his wait
// is over or it was the animations he waited for; then he faces the node and goes on.
void BH_Behaviour_NodeWatch::EndIdleMove(uint32_t move) {
  if ((move != kBHMoveOccasionalIdle && move != kBHMoveInvestigateCorpse) || m_eState != BH_NodeWatchState::kWait)
    return;
  // Asked with a step of 0 because the frame's own time is counted in UpdateState. Switching from
  // kWait to kWait still runs exit and entry, which stops the old move and requests the stay's
  // sequence again.
  if (!AreExitConditionsMet(0.0f) && m_xStay.m_iExitCondition != kBHExitAnimsFinished)
    return SwitchTo(BH_NodeWatchState::kWait);
  FaceNode();
  PickNextLink();
}

// Not a plain getter: each call draws anew and marks the watch finished, so two calls can give
// different links. Ask once and keep the answer.
uint32_t BH_Behaviour_NodeWatch::GetChosenLink() {
  PickNextLink();
  return m_uChosenLink;
}

bool BH_Behaviour_NodeWatch::AreExitConditionsMet(float dt) { return m_xStay.IsMet(dt, m_pxActor, m_uNodeId); }

// An eligible link is active and free, and so is the node it leads to.
void BH_Behaviour_NodeWatch::PickNextLink() {
  // Finished is set before the search, so the watch ends whatever comes of it. Failed is added
  // when the node does not exist or the choice is broken.
  m_uFlags |= kZellBehaviourFinished;
  // Reset first, because a missing node skips the chooser and would otherwise leave an earlier
  // choice standing.
  m_uChosenLink = kBHGamesceneNone;
  const Kovan_GamesceneNodeEntity* node = FindNode(m_uNodeId);
  if (node == nullptr ||
      BH_Gamescene_ChooseFreeLink(*node, Kovan_Random_Global().Next(), &m_uChosenLink) == BH_LinkChoice::kBroken)
    m_uFlags |= kZellBehaviourFailed;
}

// Along the node's forward axis, looking at the node; without it, at his target.
void BH_Behaviour_NodeWatch::FaceNode() {
  const Kovan_GamesceneNodeEntity* node = FindNode(m_uNodeId);
  if (node == nullptr) {
    // An agent of another class keeps its present aim when there is no node.
    if (auto* human = dynamic_cast<BH_AIAgent_Human*>(m_pxAgent)) human->AimAtTarget();
    return;
  }
  m_pxAgent->GetChannels().SetDesiredAim(node->GetOrientationMatrix().GetColumn(2));
  m_pxAgent->GetChannels().SetDesiredLookPoint(node->GetPosition());
}

// An alarm (level 7) is placed where its source stands now, while it exists.
Kovan_Vector3 BH_Behaviour_NodeWatch::StimulusPosition(int32_t level) const {
  constexpr int32_t kAlarmLevel = 7;
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  const Kovan_PhysicsServerEntity* source =
      level == kAlarmLevel ? Kovan_PhysicsEntity_Find(memory.m_xFocus.m_uSourceId) : nullptr;
  // Other levels, and an alarm whose source no longer exists, use the position held in memory.
  return source != nullptr ? source->GetPosition() : memory.m_xStimulusPosition;
}

void BH_Behaviour_NodeWatch::Say(const char* category) const {
  BH_Human* human = OwnerHuman();
  const int32_t index = BH_Human_SpeechCategoryOf(category);
  // A category without an index is passed over in silence.
  if (human != nullptr && index >= 0) human->Say(index);
}

// Answers a perceived level once. With 3 already answered, a 5 gets a reaction, while a 2 or
// another 3 gets one only when forced. A query returns the level and changes nothing. Otherwise
// the call may switch state, so callers have to look at m_eState again afterwards.
int32_t BH_Behaviour_NodeWatch::CheckPerception(bool queryOnly, bool force) {
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  const int32_t level = memory.m_iAlarmLevel;
  if (queryOnly) return level;
  if (level > 0 && level <= kBHPerceptionLevels && (level > m_iAlarmLevel || force)) {
    m_iAlarmLevel = level;
    m_xAlarmPosition = StimulusPosition(level);
    React(level);
  } else if (level == 0 && m_iAlarmLevel != 0) {
    SwitchTo(BH_NodeWatchState::kContinue);
  }
  return level;
}

void BH_Behaviour_NodeWatch::React(int32_t level) {
  // Speech and targeting need a soldier, so without one the alarm is only investigated.
  if (OwnerHuman() == nullptr) return SwitchTo(BH_NodeWatchState::kInvestigate);
  const BH_AIReaction& reaction = BH_AIReaction_ForLevel(level);
  if (reaction.m_pszSpeech != nullptr) Say(reaction.m_pszSpeech);
  if (reaction.m_bTargets) TargetLocalPlayer();
  if (level == 0) return SwitchTo(BH_NodeWatchState::kContinue);
  SwitchTo(reaction.m_bEngages ? BH_NodeWatchState::kEngage : BH_NodeWatchState::kInvestigate);
}

void BH_Behaviour_NodeWatch::TargetLocalPlayer() {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // The flag and the two ids are set together; Stop reads the flag to decide whether the
  // controller resumes.
  controller.m_uFlags |= kBHControllerHasTarget;
  controller.m_uTarget = controller.m_uForcedTarget = BH_Game_GetLocalPlayerCharacterId();
}

void BH_Behaviour_NodeWatch::CheckNearbyAlarm() {
  // These two states are as far as a neighbour can bring him. An investigating soldier still
  // scans, since a neighbour may raise him to kEngage.
  if (m_eState == BH_NodeWatchState::kAlerted || m_eState == BH_NodeWatchState::kEngage) return;
  const BH_Human* owner = OwnerHuman();
  const BH_AIZone* zone = BH_AIZone_FindContaining(owner->GetPosition(), kKovanGuidNone);
  // Alarms are shared within one zone only, so a soldier outside the zones hears none and a
  // neighbour beyond the zone's edge is passed over below.
  if (zone == nullptr) return;
  for (BH_Human* human : BH_ServerHuman_All()) {
    auto* neighbour = dynamic_cast<BH_AIAgent*>(human->GetAgent());
    // The limit is 5 units, itself excluded: offsets of 3 and 4 give 9 + 16 = 25 and are out, 3
    // and 3 give 18 and count.
    if (human == owner || neighbour == nullptr || neighbour->GetAgentKind() != kHumanAgentKind ||
        human->GetHealth() <= 0.0f || human->IsPlayerControlled() ||
        (human->GetPosition() - owner->GetPosition()).LengthSquared() >= kNeighbourDistanceSquared ||
        !zone->ContainsPoint(human->GetPosition()))
      continue;
    if (TakeNeighboursAlarm(*neighbour, *human)) return;
  }
}

// Whether the neighbour made him engage the local player's character (the scan stops).
bool BH_Behaviour_NodeWatch::TakeNeighboursAlarm(BH_AIAgent& neighbour, const BH_Human& human) {
  const uint32_t player = BH_Game_GetLocalPlayerCharacterId();
  const bool reacting = m_eState == BH_NodeWatchState::kAlerted || m_eState == BH_NodeWatchState::kEngage;
  // The test against none keeps a missing player from counting as the neighbour's target.
  if (player != kKovanGuidNone && neighbour.GetTargetId() == player) {
    TargetLocalPlayer();
    SwitchTo(BH_NodeWatchState::kEngage);
    return true;
  }
  // This switch does not end the scan, because it sets no target: the silenced test below, or a
  // later neighbour, can still supply the player.
  if (!reacting && neighbour.GetPerception().m_bAlerted) {
    const Zell_Behaviour* top = neighbour.GetTopBehaviour();
    const bool investigating = top != nullptr && top->GetType() == kBHBehaviourInvestigate;
    SwitchTo(investigating ? BH_NodeWatchState::kInvestigate : BH_NodeWatchState::kEngage);
  }
  if ((human.GetPostureFlags() & kBHPostureSilenced) != 0) {
    TargetLocalPlayer();
    SwitchTo(BH_NodeWatchState::kEngage);
    return true;
  }
  return false;
}

// The state is written between exit and entry because Enter may call SwitchTo itself, from kWait
// through CheckPerception or from kEngage into kAlerted. The inner state then stands, so callers
// must not assume they ended up in the one they asked for.
void BH_Behaviour_NodeWatch::SwitchTo(BH_NodeWatchState state) {
  Leave(m_eState);
  m_eState = state;
  Enter(state);
}

void BH_Behaviour_NodeWatch::Leave(BH_NodeWatchState state) {
  // Neighbours read this mark in TakeNeighboursAlarm, so clearing it stops the alarm from
  // spreading further.
  if (state == BH_NodeWatchState::kInvestigate || state == BH_NodeWatchState::kSpecial)
    m_pxAgent->GetPerception().m_bAlerted = false;
  if (state == BH_NodeWatchState::kAlerted) {
    m_bShockMove = false;
    m_pxAgent->GetController().m_uFlags &= ~kBHControllerShock;
  }
  // PerFrameUpdate returns early on this bit, so a watch that leaves kFinished has to drop it to
  // run again.
  if (state == BH_NodeWatchState::kFinished) m_uFlags &= ~kZellBehaviourFinished;
  // Runs before the next state's Enter, so a move started there, such as the shock, is not cut off
  // by it.
  if (state != BH_NodeWatchState::kFinished) StopMove();
}

BH_MotionController* BH_Behaviour_NodeWatch::ClientMoveController() const {
  BH_ActorClient* client = BH_ClientActor_Find(m_pxAgent->GetOwnerId());
  // Null when the soldier has no client actor or that actor has no moves.
  return client != nullptr && client->GetMoves() != nullptr ? &client->GetMoves()->GetController() : nullptr;
}

bool BH_Behaviour_NodeWatch::HasClientMove() const {
  const BH_MotionController* controller = ClientMoveController();
  return controller != nullptr && controller->GetCurrentMove() != nullptr;
}

// A soldier told to act silently keeps the move his client plays (it belongs to what he
// was told to do); the node's sequence ends either way.
bool BH_Behaviour_NodeWatch::MayStopClientMove() const {
  const BH_Human* human = OwnerHuman();
  return human != nullptr && (human->GetPostureFlags() & kBHPostureSilenced) == 0;
}

void BH_Behaviour_NodeWatch::StopMove() {
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  // HasClientMove also proves that the controller is not null for the call below.
  if (!MayStopClientMove() || !HasClientMove()) return;
  ClientMoveController()->StopCurrentMove(true, false);
}

// The shock move runs through his stance graph, which hands it to his client and echoes
// it to the other machines; he is back in his idle stance once it ends.
void BH_Behaviour_NodeWatch::StartShockMove() {
  const BH_Human* human = OwnerHuman();
  if (human != nullptr && human->GetStanceGraph() != nullptr) {
    Kovan_MoveMessage move;
    move.m_uMove = kBHMoveShockIdle;
    uint8_t payload[kKovanMovePayloadBytes];
    move.Encode(payload);
    human->GetStanceGraph()->StartMove(payload, sizeof(payload), kBHStanceIdle);
  }
  // Set even when there was no stance graph to start the move. The kAlerted state then passes on
  // as soon as he stands still.
  m_bShockMove = true;
  m_pxAgent->GetController().m_uFlags |= kBHControllerShock;
}

void BH_Behaviour_NodeWatch::Enter(BH_NodeWatchState state) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  switch (state) {
    case BH_NodeWatchState::kIdle:
    case BH_NodeWatchState::kContinue:
      if (BH_Human* human = OwnerHuman(); human != nullptr && human->IsAlert()) human->SetAlert(false);
      // With no wait left the link is picked on entry, and that marks the watch finished in the
      // same call.
      if (!m_xStay.m_bWait) PickNextLink();
      break;
    case BH_NodeWatchState::kWait:
      CheckPerception(false, false);
      // CheckPerception may have switched state, and the inner Enter has then done its work. Going
      // on would start the waiting sequence and chatter on top of a reaction.
      if (m_eState != BH_NodeWatchState::kWait) break;
      // Neither 0 nor -1 requests a sequence; UpdateState counts -1 as already done.
      if (m_xStay.m_iSequenceId != 0 && m_xStay.m_iSequenceId != -1 && m_pxActor != nullptr)
        m_pxActor->RequestSequence(m_xStay.m_iSequenceId);
      // The comparison is strict, so a draw of 39 speaks and one of 40 does not.
      if (Kovan_Random_IntInRange(1, 100) < kChatterBelow) Say("IDLE_CHATTER");
      break;
    case BH_NodeWatchState::kInvestigate:
      controller.m_bWaiting = true;
      break;
    case BH_NodeWatchState::kAlerted:
      StartShockMove();
      break;
    case BH_NodeWatchState::kEngage: {
      controller.m_bWaiting = true;
      const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
      const BH_Human* human = OwnerHuman();
      // Two remainders of three allow a shock: 7 leaves 1 and passes, 9 leaves 0 and does not. The
      // latch is set on the way out of kAlerted and blocks the draw, or the two states could send
      // him back and forth.
      const bool draw = !m_bAlertedLatch && Kovan_Random_Global().Next() % 3 != 0;
      if (draw && (controller.m_uFlags & kBHControllerShock) == 0 && human != nullptr &&
          human->IsHostileToGuid(memory.m_uPrimaryTarget) && memory.m_bTargetConfirmed) {
        SwitchTo(BH_NodeWatchState::kAlerted);
      }
      // The latch covers a single entry, so a later alarm can shock him again.
      m_bAlertedLatch = false;
      break;
    }
    case BH_NodeWatchState::kFinished:
      m_uFlags |= kZellBehaviourFinished;
      break;
    case BH_NodeWatchState::kHandOver:
      // An existing child is left to run, so entering the state twice does not start it over.
      if (FindChildByType(kBHBehaviourIncapacitated, false) != nullptr) break;
      // The other children are stopped with their subtrees before the new one is created, so they
      // do not run beside it.
      for (Zell_Behaviour* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) child->StopTree();
      CreateChild(kBHBehaviourIncapacitated, nullptr, true);
      break;
    case BH_NodeWatchState::kSpecial: {
      controller.m_bWaiting = true;
      if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
      // A panic is what the special behaviour takes over from; anything else plays on.
      BH_MotionController* moves = ClientMoveController();
      if (MayStopClientMove() && moves != nullptr && moves->GetCurrentMove() != nullptr &&
          moves->GetCurrentMove()->GetNameHash() == kBHMovePanic)
        moves->StopCurrentMove(true, false);
      break;
    }
    default:
      controller.m_bWaiting = true;
      break;
  }
}

bool BH_Behaviour_NodeWatch::IsStandingStill() const {
  const BH_Human* human = OwnerHuman();
  // A soldier who cannot be found counts as still, so a missing one does not hold up the states
  // that wait on this.
  return (human == nullptr || human->GetVelocity().LengthSquared() < kStillSpeedSquared) && !HasClientMove();
}

// A sweep he was sent on, or what a busy squad runs (a follow squad's breach), is not
// something a node's watch may hold him from.
bool BH_Behaviour_NodeWatch::IsCalledAway() const {
  if (OwnerHuman()->GetSweepTask() != nullptr) return true;
  const BH_Squad* squad = BH_Squad_Find(OwnerHuman()->GetSquad());
  return squad != nullptr && squad->IsBusy();
}

void BH_Behaviour_NodeWatch::PerFrameUpdate(float dt) {
  // Each early return keeps the later steps off a watch that has ended. The silenced case leaves
  // the state untouched, so the watch goes on from there once the flag clears.
  if (HasFlags(kZellBehaviourFinished) || HasFlags(kZellBehaviourFailed)) return;
  if (OwnerHuman() == nullptr) return EndWatch();
  // Told to act silently, he keeps still and the node's sequence ends.
  if ((OwnerHuman()->GetPostureFlags() & kBHPostureSilenced) != 0) {
    if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
    return;
  }
  // A player took the soldier over: his watch hands him on.
  if (OwnerHuman()->IsPlayerControlled() && !IsReacting()) SwitchTo(BH_NodeWatchState::kHandOver);
  // Asked even while he is reacting or handing over, and it ends the watch from any state.
  if (IsCalledAway()) return EndWatch();
  // Told to act specially, a soldier leaves his watch unless he is already reacting.
  if ((m_pxAgent->GetController().m_uFlags & kBHControllerSpecial) != 0 && !IsReacting())
    SwitchTo(BH_NodeWatchState::kSpecial);
  // This may switch state, and the two calls after it already see the new one.
  CheckNearbyAlarm();
  NoticeNearSpot();
  UpdateState(dt);
}

void BH_Behaviour_NodeWatch::NoticeNearSpot() {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  Kovan_CapsuleSet* capsules = Kovan_CapsuleSet::Get();
  // Once the flag is set no more queries are made while it stands; this class does not clear it.
  if ((controller.m_uFlags & kBHControllerObjectNear) != 0 || m_eState == BH_NodeWatchState::kFinished ||
      IsReacting() || capsules == nullptr)
    return;
  NoticedSpots spots{OwnerHuman()->GetPosition(), {}};
  const Kovan_Vector3& from = spots.m_xFrom;
  // The box only narrows the search, and its corners lie beyond the limit. A point offset by 9 and
  // 9 is inside it but about 12.7 away, and the distance test below drops it.
  const Kovan_Bounds reach{from.x - kNoticedSpotFarthest, from.x + kNoticedSpotFarthest,
                           from.y - kNoticedSpotFarthest, from.y + kNoticedSpotFarthest,
                           from.z - kNoticedSpotFarthest, from.z + kNoticedSpotFarthest};
  capsules->QueryBox(reach, CollectNoticedSpot, &spots);
  for (const Kovan_Vector3& point : spots.m_axPoints) {
    const float distance = (point - from).Length();
    // The lower limit also keeps the division by the distance away from zero.
    if (distance < kNoticedSpotNearest || distance > kNoticedSpotFarthest) continue;
    // The ray is only as long as the distance to the spot, so a wall behind it does not count as
    // blocking.
    const Kovan_Collision_Ray ray(from, (1.0f / distance) * (point - from), m_pxAgent->GetOwnerId(), distance);
    const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
    if (hit == nullptr || hit->m_bHitEnvironment == 0) {
      controller.m_uFlags |= kBHControllerObjectNear;
      std::printf("ai: %u watching node %u notices a marked spot %.1f m away\n", m_pxAgent->GetOwnerId(), m_uNodeId,
                  distance);
      // One visible spot is enough to set the flag, and it need not be the nearest.
      return;
    }
  }
}

// Once what took him over is done, the soldier leaves the node he watched and the one
// before it, and the watch ends.
void BH_Behaviour_NodeWatch::FinishHandOver() {
  const uint32_t owner = m_pxAgent->GetOwnerId();
  // After Start both ids name the same node; a restored record can bring two different ones. An id
  // without a node is skipped.
  for (uint32_t id : {m_uNodeId, m_uPreviousNode})
    if (Kovan_GamesceneNodeEntity* node = FindNode(id)) node->RemoveActor(owner);
  if (m_pxActor != nullptr) m_pxActor->RequestStopSequence();
  EndWatch();
}

void BH_Behaviour_NodeWatch::EndWatch() {
  // Leave runs first because it stops moves and shock, and because it clears the finished bit when
  // the old state was kFinished. No link is picked here.
  Leave(m_eState);
  m_eState = BH_NodeWatchState::kFinished;
  m_uFlags |= kZellBehaviourFinished;
}

// States 3 to 6 and 8: the soldier is reacting to something or handing over.
bool BH_Behaviour_NodeWatch::IsReacting() const {
  // The range relies on the numeric order of the states. Save writes the same numbers, so a state
  // inserted in between would change both this test and the meaning of old records.
  const uint32_t state = static_cast<uint32_t>(m_eState);
  return (state >= 3 && state <= 6) || m_eState == BH_NodeWatchState::kSpecial;
}

void BH_Behaviour_NodeWatch::UpdateState(float dt) {
  // An id of -1 is done without asking; any other needs a scene actor to report it.
  const bool sequenceDone = m_xStay.m_iSequenceId == -1 ||
                            (m_pxActor != nullptr && m_pxActor->IsSequenceDone(m_xStay.m_iSequenceId));
  switch (m_eState) {
    case BH_NodeWatchState::kIdle:
      return SwitchTo(BH_NodeWatchState::kContinue);
    case BH_NodeWatchState::kContinue:
      // Forced, so an alarm that still stands is answered again when he comes back here, even at a
      // level he has already reacted to.
      CheckPerception(false, true);
      if (m_eState != BH_NodeWatchState::kContinue || m_iAlarmLevel != 0) return;
      if (!m_xStay.m_bWait) {
        FaceNode();
        return PickNextLink();
      }
      return SwitchTo(BH_NodeWatchState::kWait);
    case BH_NodeWatchState::kWait:
      CheckPerception(false, false);
      // The state is tested first, so the stay's timer gets no time in a frame where an alarm took
      // him out of the wait.
      if (m_eState == BH_NodeWatchState::kWait && AreExitConditionsMet(dt)) {
        // Has to be cleared before the switch, because Enter reads it to decide whether to pick
        // the link.
        m_xStay.m_bWait = false;
        SwitchTo(BH_NodeWatchState::kContinue);
      }
      return;
    case BH_NodeWatchState::kInvestigate:
      // A set flag means the investigation was pushed on an earlier update, so this is the way
      // back. The level returns to 0 so that the next alarm, even a low one, counts as new.
      if (m_bInvestigationPushed) {
        m_iAlarmLevel = 0;
        m_bInvestigationPushed = false;
        return SwitchTo(BH_NodeWatchState::kContinue);
      }
      if (!IsStandingStill() || !sequenceDone) return;
      // Without an investigation to hand over to, he drops the alarm and carries on.
      if (m_pxAgent->PushBehaviour(kBHBehaviourInvestigate, nullptr) == nullptr) {
        m_iAlarmLevel = 0;
        return SwitchTo(BH_NodeWatchState::kContinue);
      }
      m_bInvestigationPushed = true;
      return;
    case BH_NodeWatchState::kAlerted:
      // A playing shock move counts as a client move, so he stays here until it has ended.
      if (!IsStandingStill()) return;
      if (BH_Human* human = OwnerHuman()) human->SetAlert(true);
      // Set before the switch, because entering kEngage reads it at once.
      m_bAlertedLatch = true;
      return SwitchTo(BH_NodeWatchState::kEngage);
    case BH_NodeWatchState::kEngage:
      if (IsStandingStill() && sequenceDone) m_pxAgent->PushBehaviour(kBHBehaviourCombat, nullptr);
      return;
    case BH_NodeWatchState::kHandOver:
      // Entry created this child, so its absence is the sign that the hand-over is done.
      if (FindChildByType(kBHBehaviourIncapacitated, false) == nullptr) FinishHandOver();
      return;
    case BH_NodeWatchState::kSpecial:
      // The controller's flag drives this state, and when it clears he goes back to his watch.
      if ((m_pxAgent->GetController().m_uFlags & kBHControllerSpecial) == 0)
        return SwitchTo(BH_NodeWatchState::kContinue);
      if (IsStandingStill() && sequenceDone) m_pxAgent->PushBehaviour(kBHBehaviourPanic, nullptr);
      return;
    default:
      return;
  }
}

void BH_Behaviour_NodeWatch::Save(Kovan_Stream& stream) const {
  // The order and widths of these writes have to match Load field by field.
  stream.WriteInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(m_uNodeId).WriteUInt32(m_uSpareId).WriteUInt32(static_cast<uint32_t>(m_eState));
  stream.WriteInt32(m_iAlarmLevel).WriteFloat(m_xAlarmPosition.x).WriteFloat(m_xAlarmPosition.y);
  stream.WriteFloat(m_xAlarmPosition.z).WriteUInt32(m_uGroupId).WriteBool(m_bGroupFlag);
  stream.WriteUInt32(m_uPreviousNode).WriteBool(m_bSavedHold).WriteBool(m_bInvestigationPushed);
  stream.WriteBool(m_xStay.m_bWait)
      .WriteUInt32(static_cast<uint32_t>(m_xStay.m_iSequenceId))
      .WriteInt32(m_xStay.m_iExitCondition);
  stream.WriteFloat(m_xStay.m_fTimer);
}

void BH_Behaviour_NodeWatch::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  stream.ReadUInt32(m_uNodeId);
  // Kept as a plain number until it has been checked. A version 0 record holds no state, so it
  // stays 0.
  uint32_t state = 0;
  if (version >= 1) stream.ReadUInt32(m_uSpareId).ReadUInt32(state);
  if (version >= 2) {
    stream.ReadInt32(m_iAlarmLevel).ReadFloat(m_xAlarmPosition.x).ReadFloat(m_xAlarmPosition.y);
    stream.ReadFloat(m_xAlarmPosition.z);
  }
  if (version >= 3) stream.ReadUInt32(m_uGroupId).ReadBool(m_bGroupFlag);
  if (version >= 4) stream.ReadUInt32(m_uPreviousNode);
  if (version >= 5) stream.ReadBool(m_bSavedHold);
  if (version >= 6) stream.ReadBool(m_bInvestigationPushed);
  // Starts from the present id, so a record older than version 7 leaves it unchanged.
  uint32_t sequence = static_cast<uint32_t>(m_xStay.m_iSequenceId);
  if (version >= 7)
    stream.ReadBool(m_xStay.m_bWait)
        .ReadUInt32(sequence)
        .ReadInt32(m_xStay.m_iExitCondition)
        .ReadFloat(m_xStay.m_fTimer);
  // The number is checked before the cast, so one above kSpecial never becomes a state. The watch
  // is marked failed, and PerFrameUpdate then does nothing.
  if (stream.IsInError() || state > static_cast<uint32_t>(BH_NodeWatchState::kSpecial)) {
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  // Assigned directly rather than through SwitchTo, so loading requests no sequence and picks no
  // link.
  m_eState = static_cast<BH_NodeWatchState>(state);
  m_xStay.m_iSequenceId = static_cast<int32_t>(sequence);
  // A record of a watch that was not running restores the fields only and leaves agent and soldier
  // alone.
  if (!IsRunning()) return;
  m_pxAgent->SetBreakOff(false);
  // A restored watch stands him back on his node, facing along the world's forward axis.
  const Kovan_GamesceneNodeEntity* node = FindNode(m_uNodeId);
  if (BH_Human* human = OwnerHuman(); human != nullptr && node != nullptr)
    human->SetTransform(node->GetPosition(), Kovan_Math_OrthonormalBasis({0.0f, 0.0f, 1.0f}), true);
}
