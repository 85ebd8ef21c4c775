/*
 * Runs the four ambient behaviours as small state machines that start in state 1 and move on frame
 * by frame. Each update first tests whether its reason still holds and otherwise only raises the
 * finished flag; removing the behaviour is left to its parent. Walking is handed to a move-to
 * child, which is watched until it is finished and then removed. The route follower and the
 * wanderer mark their goal as occupied on the shared point or node, so each has to free it when it
 * moves on or is stopped.
 */
#include "game/ai/BH_Behaviour_AmbientChildren.h"

#include <cstdio>
#include <vector>

#include "engine/core/math/Kovan_Random.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_BehaviourChildren.h"
#include "game/ai/BH_Behaviour_MoveTo.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_PatrolRoute.h"

namespace {

// Move modes of the walks: at a walk, and running away.
constexpr int32_t kWalkMode = 0;
constexpr int32_t kRunMode = 1;
// How far ahead of the character a point's facing is looked along.
constexpr float kFacingReach = 10.0f;

void RequestStance(const BH_Actor& actor, uint32_t stance) {
  if (BH_StanceGraph* graph = actor.GetStanceGraph()) graph->RequestStance(stance);
}

// A guid with no entry in the table is passed over, so callers need not check whether they hold a
// point.
void FreeFacingPoint(uint32_t guid) {
  if (Kovan_FacingPointEntity* point = Kovan_FacingPointTable().Find(guid)) point->SetOccupied(false);
}

void FreeRouteNode(uint32_t guid) {
  if (BH_PatrolNode* node = BH_PatrolNode_Table().Find(guid)) node->SetOccupied(false);
}

}  // namespace

// The shared part ---------------------------------------------------------------------

void BH_AmbientChild::Stop() {
  BH_Behaviour_RemoveAllChildren(*this);
  m_uFlags &= ~kZellBehaviourActive;
}

// Looked up by id at each call, so no pointer is kept from frame to frame; the callers test for
// null.
BH_Actor* BH_AmbientChild::Owner() const { return BH_ServerActor_Find(m_pxAgent->GetOwnerId()); }

bool BH_AmbientChild::HasTarget() const {
  return m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId != kBHNoTarget;
}

bool BH_AmbientChild::HasFocus() const { return m_pxAgent->GetPerception().m_xFocus.m_uSourceId != kBHNoTarget; }

// Null also when the id is set but no character is found for it, so a true HasTarget is no promise
// of a character.
BH_Actor* BH_AmbientChild::TargetCharacter() const {
  return HasTarget() ? BH_ServerActor_Find(m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId) : nullptr;
}

BH_Actor* BH_AmbientChild::FocusCharacter() const {
  return HasFocus() ? BH_ServerActor_Find(m_pxAgent->GetPerception().m_xFocus.m_uSourceId) : nullptr;
}

void BH_AmbientChild::WalkTo(const Kovan_Vector3& point, int32_t mode) {
  auto* walk = static_cast<BH_Behaviour_MoveTo*>(CreateChild(kBHBehaviourMoveTo, nullptr, true));
  if (walk != nullptr) walk->MoveTo(point, mode, true);
}

// Stays true for a finished walk until TakeFinishedWalk removes it.
bool BH_AmbientChild::IsWalking() const { return FindChildByType(kBHBehaviourMoveTo, false) != nullptr; }

bool BH_AmbientChild::TakeFinishedWalk() {
  const Zell_Behaviour* walk = FindChildByType(kBHBehaviourMoveTo, false);
  if (walk == nullptr || !walk->HasFlags(kZellBehaviourFinished)) return false;
  RemoveChildByType(kBHBehaviourMoveTo, true, false);
  return true;
}

void BH_AmbientChild::Face(const Kovan_Vector3& direction, const Kovan_Vector3& point) {
  m_pxAgent->GetChannels().SetDesiredAim(direction);
  m_pxAgent->GetChannels().SetDesiredLookPoint(point);
}

// 5001 --------------------------------------------------------------------------------

void BH_Behaviour_WatchDisturbance::PerFrameUpdate(float dt) {
  (void)dt;
  const BH_Actor* owner = Owner();
  const BH_Actor* focus = FocusCharacter();
  if (HasTarget() || focus == nullptr || owner == nullptr) return Finish();
  const Kovan_Vector3 offset = focus->GetPosition() - owner->GetPosition();
  switch (m_iState) {
    case 1:
      // At 14 units 196 is below 225 and it watches at once; at 15 it walks. Watching is never
      // left for walking again, however far the focus goes.
      m_iState = offset.LengthSquared() < kBHWatchNearSquared ? 2 : 3;
      return;
    case 2: {
      Kovan_Vector3 direction = offset;
      if (direction.Normalise() > 0.0f) Face(direction, focus->GetPosition());
      return;
    }
    default:
      // The walk goes to where the focus stood when the walk was made; a child that is missing is
      // asked for again next frame.
      if (!IsWalking()) WalkTo(focus->GetPosition(), kWalkMode);
      if (TakeFinishedWalk()) m_iState = 2;
      return;
  }
}

// 5003 --------------------------------------------------------------------------------

void BH_Behaviour_AvoidThreat::Stop() {
  if (const BH_Actor* owner = Owner()) RequestStance(*owner, kBHStanceIdle);
  BH_AmbientChild::Stop();
}

void BH_Behaviour_AvoidThreat::Cower(const BH_Actor& target) {
  if (const BH_Actor* owner = Owner()) RequestStance(*owner, kBHStanceCower);
  if (m_bCowerPrinted) return;
  m_bCowerPrinted = true;
  std::printf("ai: %u cowers from %u\n", m_pxAgent->GetOwnerId(), target.GetGuid());
  std::fflush(stdout);
}

// The zone's point most directly away from the target, when one lies away at all.
void BH_Behaviour_AvoidThreat::RunAway(const BH_Actor& owner, const BH_Actor& target) {
  // Set first so that every early return below ends in cowering.
  m_iState = 2;
  const BH_AIZone* zone = BH_AIZone_FindContaining(owner.GetPosition(), kKovanGuidNone);
  if (zone == nullptr) return;
  Kovan_Vector3 away = owner.GetPosition() - target.GetPosition();
  if (away.Normalise() <= 0.0f) return;
  // Starting from 0 leaves out points that lie sideways or towards the target. Of two points with
  // cosines 0.6 and 0.9 the second wins, however far off it is, and a tie keeps the first.
  float best = 0.0f;
  const Kovan_FacingPointEntity* chosen = nullptr;
  for (uint32_t guid : zone->GetContents(kBHZoneFacingPoints)) {
    const Kovan_FacingPointEntity* point = Kovan_FacingPointTable().Find(guid);
    if (point == nullptr) continue;
    Kovan_Vector3 toPoint = point->GetPosition() - owner.GetPosition();
    if (toPoint.Normalise() <= 0.0f) continue;
    const float along = Kovan_Dot(toPoint, away);
    if (along > best) {
      best = along;
      chosen = point;
    }
  }
  if (chosen == nullptr) return;
  WalkTo(chosen->GetPosition(), kRunMode);
  m_uRefuge = chosen->GetGuid();
  m_iState = 4;
  std::printf("ai: %u runs from %u to point %u\n", m_pxAgent->GetOwnerId(), target.GetGuid(), chosen->GetGuid());
  std::fflush(stdout);
}

void BH_Behaviour_AvoidThreat::PerFrameUpdate(float dt) {
  (void)dt;
  const BH_Actor* owner = Owner();
  const BH_Actor* target = TargetCharacter();
  if (target == nullptr || owner == nullptr) return Finish();
  switch (m_iState) {
    case 1:
      // At exactly 10 units 100 > 100 fails and it cowers; at 11, 121 sends it running.
      m_iState = (target->GetPosition() - owner->GetPosition()).LengthSquared() > kBHAvoidCowerSquared ? 3 : 2;
      return;
    case 2:
      return Cower(*target);
    case 3:
      return RunAway(*owner, *target);
    default:
      // Ends the run both when the walk is done and when none could be made. Cowering then lasts
      // until the target is lost.
      if (!IsWalking() || TakeFinishedWalk()) m_iState = 2;
      return;
  }
}

// 5002 --------------------------------------------------------------------------------

void BH_Behaviour_FollowPath::Stop() {
  FreeRouteNode(m_uCurrentPoint);
  BH_AmbientChild::Stop();
}

void BH_Behaviour_FollowPath::ChoosePoint() {
  BH_PatrolRoute* route = BH_PatrolRoute_Table().Find(m_uPath);
  const BH_Actor* owner = Owner();
  if (route == nullptr || owner == nullptr) return Finish();
  BH_PatrolNode* node = nullptr;
  const uint32_t mode = route->GetSelectionMode();
  // Modes above 1 take no account of the current node. Modes 0 and 1 begin at the nearest node and
  // then step on from the one last held.
  if (mode > 1)
    node = route->Random();
  else if (m_uCurrentPoint == kBHNoAmbientPoint)
    node = route->Nearest(owner->GetPosition());
  else
    node = mode == 0 ? route->NextNode(m_uCurrentPoint) : route->NextNodePingPong(m_uCurrentPoint);
  if (node == nullptr) {
    // State 4 serves as a short pause: the wait time has already run out, so the next frame with a
    // positive dt returns to state 2 and asks again.
    m_iState = 4;
    return;
  }
  // The old node is let go only when the new one differs, so the owner holds one node at a time.
  if (node->GetGuid() != m_uCurrentPoint) FreeRouteNode(m_uCurrentPoint);
  node->SetOccupied(true);
  m_uCurrentPoint = node->GetGuid();
  WalkTo(node->GetPosition(), kWalkMode);
  m_iState = 3;
}

void BH_Behaviour_FollowPath::Wait(float dt) {
  const BH_PatrolNode* node = BH_PatrolNode_Table().Find(m_uCurrentPoint);
  const BH_Actor* owner = Owner();
  if (node != nullptr && owner != nullptr) {
    const Kovan_Vector3 forward = node->GetOrientationMatrix().GetColumn(2);
    Face(forward, owner->GetPosition() + forward * kFacingReach);
  }
  // The test is strict: a wait of 2 s at 0.5 s a frame reaches 0 on the fourth frame and ends on
  // the fifth.
  m_fWaitTime -= dt;
  if (m_fWaitTime < 0.0f) m_iState = 2;
}

void BH_Behaviour_FollowPath::PerFrameUpdate(float dt) {
  if (HasTarget() || HasFocus()) return Finish();
  switch (m_iState) {
    case 1: {
      const BH_Actor* owner = Owner();
      // The path is read only in this state, so a route assigned later does not change the one
      // being followed.
      m_uPath = owner != nullptr ? owner->GetAssignedPath() : kBHNoAmbientPoint;
      if (m_uPath == kBHNoAmbientPoint) return Finish();
      m_iState = 2;
      return;
    }
    case 2:
      return ChoosePoint();
    case 3: {
      if (!IsWalking()) {
        m_iState = 2;
        return;
      }
      if (!TakeFinishedWalk()) return;
      const BH_PatrolNode* node = BH_PatrolNode_Table().Find(m_uCurrentPoint);
      m_fWaitTime = node != nullptr ? node->GetWaitTime() : 0.0f;
      m_iState = 4;
      return;
    }
    default:
      return Wait(dt);
  }
}

// 5004 --------------------------------------------------------------------------------

void BH_Behaviour_Wander::Stop() {
  // Frees the point of a walk or a visit; after a failed pick there is none, as PickPoint has
  // cleared it.
  FreeFacingPoint(m_uCurrentPoint);
  BH_AmbientChild::Stop();
}

// The free facing points near the owner, the last one excepted, in table order.
bool BH_Behaviour_Wander::PickPoint() {
  // The last point is freed for others yet barred to this owner below, so with no other free point
  // near, nothing is picked.
  FreeFacingPoint(m_uPreviousPoint);
  m_uCurrentPoint = kBHNoAmbientPoint;
  const BH_Actor* owner = Owner();
  if (owner == nullptr) return false;
  std::vector<uint32_t> near;
  Kovan_FacingPointTable().ForEach([&](Kovan_FacingPointEntity& point) {
    if (point.IsActive() && !point.IsExcluded() && !point.IsOccupied() && point.GetGuid() != m_uPreviousPoint &&
        (point.GetPosition() - owner->GetPosition()).LengthSquared() < kBHWanderReachSquared)
      near.push_back(point.GetGuid());
  });
  if (near.empty()) return false;
  m_uCurrentPoint = near[Kovan_Random_Global().Next() % near.size()];
  return m_uCurrentPoint != kBHNoAmbientPoint;
}

void BH_Behaviour_Wander::SetState(int32_t state) {
  if (m_iState == 2 && IsWalking()) RemoveChildByType(kBHBehaviourMoveTo, true, false);
  m_iState = state;
  if (state != 2) return;
  Kovan_FacingPointEntity* point = Kovan_FacingPointTable().Find(m_uCurrentPoint);
  // State 2 without a walk sends the next frame back to state 1 and a new pick.
  if (point == nullptr) return;
  WalkTo(point->GetPosition(), kWalkMode);
  // Noted at the start rather than on arrival, so a walk given up midway also has its point freed
  // and barred at the next pick.
  m_uPreviousPoint = m_uCurrentPoint;
  point->SetOccupied(true);
  std::printf("ai: %u wanders to point %u\n", m_pxAgent->GetOwnerId(), m_uCurrentPoint);
  std::fflush(stdout);
}

void BH_Behaviour_Wander::PerFrameUpdate(float dt) {
  (void)dt;
  if (HasTarget() || HasFocus()) return Finish();
  switch (m_iState) {
    case 1:
      if (PickPoint()) SetState(2);
      return;
    case 2: {
      // A walk that could not be made is a point not reached: another is picked.
      const Zell_Behaviour* walk = FindChildByType(kBHBehaviourMoveTo, false);
      if (walk == nullptr) return SetState(1);
      if (!walk->HasFlags(kZellBehaviourFinished)) return;
      if (BH_Actor* owner = Owner()) owner->SetLastVisitedPoint(m_uCurrentPoint);
      return SetState(3);
    }
    default:
      return SetState(1);
  }
}
