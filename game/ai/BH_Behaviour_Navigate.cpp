/*
 * Carries out the move orders that other behaviours write into the agent's move controller. Each
 * frame it takes up a new target, plans a route to it, steers along the route around other actors,
 * picks a gait and tests for arrival, replanning when the soldier is stuck. He is moved by the
 * facing and stance asked for, not by setting his position. The outcome goes back through the
 * controller's arrived, blocked and following flags, so whoever gave the order polls those.
 */
#include "game/ai/BH_Behaviour_Navigate.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIRouteNodes.h"
#include "game/ai/BH_GamesceneActor.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_HumanServices.h"
#include "game/characters/BH_StanceGraph.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr uint32_t kRecordWord = 0;
// Squared, so it stands for a speed of 0.001.
constexpr float kStandingSpeedSquared = 1e-6f;
constexpr float kNoPlanDistanceSquared = 1.0f;
// Squared as well: about 0.71 m.
constexpr float kCloseArrivalSquared = 0.5f;
// The look-ahead along the route and the speed the neighbour radius scales with, until
// the gaits' own speeds are asked of the stance graph.
constexpr float kLookAheadDistance = 2.5f;
constexpr float kNeighbourRadiusPerSpeed = 2.5f;
constexpr float kLookPointAhead = 10.0f;
constexpr uint32_t kStanceIdle = 3;
constexpr uint32_t kStanceCrouchIdle = 11;
constexpr uint32_t kStanceCrouchMove = 12;
// Indexed by gait, so the order must match the gait constants from slow to fast.
constexpr uint32_t kGaitStances[3] = {4, 5, 6};
// The travel a segment allows beyond its length: more on the first, which starts off the route.
constexpr float kSegmentSlack = 5.0f;
constexpr float kFirstSegmentSlack = 15.0f;

}  // namespace

BH_Behaviour_Navigate::BH_Behaviour_Navigate(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourNavigate, agent), m_pxAgent(agent) {}

bool BH_Behaviour_Navigate::Start() {
  const bool started = Zell_Behaviour::Start();
  // Overwrites whatever gait was set before, so a behaviour that wants another one sets it after
  // this child has started.
  m_pxAgent->GetController().m_iGait = kBHGaitMedium;
  return started;
}

void BH_Behaviour_Navigate::PerFrameUpdate(float dt) {
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  if (owner == nullptr) return;
  // A soldier knocked about where he stands goes to his idle stance and nothing more.
  if (owner->GetVelocity().LengthSquared() < kStandingSpeedSquared &&
      BH_HumanServices_Get().IsPlayingHitReaction(owner->GetGuid())) {
    // The mode, the route and any new target are left alone, so the walk goes on where it was once
    // the reaction is over.
    RequestIdle();
    return;
  }
  if (m_xFlinchGuard.Update(dt)) AllowHitReactions(true);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // Stands before the target flag is consumed: an order given during a hold or in cover stays
  // pending and is planned when that ends.
  if (controller.m_bNavigationHold || controller.m_bInCover) return;
  if (controller.m_bMoveTargetSet) {
    controller.m_bMoveTargetSet = false;
    m_bReplanPending = true;
  }
  if (m_bReplanPending) {
    // Cleared before planning, so a target without a route is tried once and not searched for
    // again every frame.
    m_bReplanPending = false;
    if (Plan(*owner)) {
      // A stop request left from an earlier walk would make IsArrived true at once.
      controller.m_bStopRequest = false;
      // Steer goes first because ChooseGait compares the steering direction it stores with the way
      // the soldier faces.
      Steer(*owner);
      ChooseGait(*owner);
      SetMode(BH_NavigateMode::kMoving);
    }
  }
  if (m_eMode == BH_NavigateMode::kMoving) {
    MoveStep(dt, *owner);
  } else {
    // Runs every frame while he stands, which brings him back to idle if something else changed
    // his stance; RequestStance drops the request when he is already in it.
    StopMoving();
  }
}

// Returns true only with a new route to walk. False means either that the target is so near that
// he counts as arrived (0.9 m away gives 0.81, below 1), or that no route was found and the
// controller is marked blocked.
bool BH_Behaviour_Navigate::Plan(const BH_Actor& owner) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  Zell_Route& route = m_pxAgent->GetRoute();
  const Kovan_Vector3 start = owner.GetPosition();
  route.m_xStartPoint = start;
  route.m_xTargetPoint = controller.m_xMoveTarget;
  if ((controller.m_xMoveTarget - start).LengthSquared() < kNoPlanDistanceSquared) {
    controller.m_bBlocked = false;
    controller.m_bArrived = true;
    controller.m_bLookAheadReference = true;
    return false;
  }
  const int32_t goal = BH_AI_NearestRouteNode(controller.m_xMoveTarget);
  const int32_t from = BH_AI_NearestRouteNode(start);
  if (goal >= 0 && from >= 0) {
    route.Release();
    route.m_uStartNode = static_cast<uint16_t>(from);
    route.m_uGoalNode = static_cast<uint16_t>(goal);
    if (route.FindRoute(nullptr) && route.m_uNodeCount > 0) {
      controller.m_bBlocked = false;
      controller.m_bArrived = false;
      return true;
    }
  }
  controller.m_bBlocked = true;
  return false;
}

void BH_Behaviour_Navigate::MoveStep(float dt, const BH_Actor& owner) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // A failed plan has released the old route, and this is where the walk then ends.
  if (m_pxAgent->GetRoute().m_uNodeCount == 0) {
    SetMode(BH_NavigateMode::kStopped);
    return;
  }
  if (owner.GetVelocity().LengthSquared() < kStandingSpeedSquared &&
      BH_HumanServices_Get().IsPlayingHitReaction(owner.GetGuid()))
    return;
  const Kovan_Vector3 position = owner.GetPosition();
  // Grows with his pace: at a speed of 2 he minds others within 5 m, and standing still he minds
  // nobody.
  const float radius = kNeighbourRadiusPerSpeed * owner.GetVelocity().Length();
  const uint32_t ownerId = owner.GetGuid();
  // The direction of the last steering, as Steer runs further down. While it is zero the dot
  // product below is never positive and no neighbour is gathered.
  const Kovan_Vector3 ahead = m_xSteerDirection;
  // The first callback gathers living, active actors ahead of him within the radius; the second
  // gives the present position of one by id, or false when that actor is gone. Both capture locals
  // by reference, so they must not be kept beyond this call.
  m_xNeighbours.Update(
      dt, position,
      [&](std::vector<BH_AINavigateNeighbour>* out) {
        for (const BH_Actor* other : BH_ServerActor_All()) {
          if (other->GetGuid() == ownerId || other->GetHealth() <= 0.0f || !other->IsActive()) continue;
          const Kovan_Vector3 offset = other->GetPosition() - position;
          if (offset.LengthSquared() < radius * radius && Kovan_Dot(offset, ahead) > 0.0f)
            out->push_back({other->GetGuid(), offset, offset.LengthSquared()});
        }
      },
      [](uint32_t id, Kovan_Vector3* at) {
        const BH_Actor* other = BH_ServerActor_Find(id);
        if (other != nullptr) *at = other->GetPosition();
        return other != nullptr;
      });
  if (!controller.m_bArrived) {
    // The order matters: Steer renews the look-ahead point and segment that CornerSlowDown reads,
    // and that may change the gait which ChooseGait turns into a stance.
    Steer(owner);
    CornerSlowDown(owner);
    ChooseGait(owner);
  }
  if (!m_bReplanPending && IsArrived(owner)) {
    // Tested before the flag is set, so the arrival is logged once even if he stays in the moving
    // mode.
    if (!controller.m_bArrived) {
      const Kovan_Vector3& at = m_pxAgent->GetRoute().m_xTargetPoint;
      std::printf("ai: %u arrives at %.2f %.2f %.2f\n", ownerId, at.x, at.y, at.z);
    }
    controller.m_bArrived = true;
    controller.m_bMoveOption = false;
    // Without m_bStopOnArrival the mode stays moving, and he keeps his last facing and stance
    // until a new order or stop.
    if (controller.m_bStopOnArrival) StopMoving();
  }
  // StopMoving may just have released the route, which the stuck check below would otherwise work
  // on.
  if (m_eMode != BH_NavigateMode::kMoving) return;
  m_xStuckWatch.SetBudget(SegmentBudget(owner));
  // Plan runs only when the watch reports him stuck. It starts from where he now stands, so the
  // watch is reset for the new route.
  if (StuckCheck(dt, owner) && Plan(owner)) {
    std::printf("ai: %u is stuck on his way, plans it again\n", ownerId);
    m_xStuckWatch.Reset();
    controller.m_bStopRequest = false;
    Steer(owner);
    ChooseGait(owner);
    SetMode(BH_NavigateMode::kMoving);
  }
}

float BH_Behaviour_Navigate::SegmentBudget(const BH_Actor& owner) const {
  const Zell_Route& route = m_pxAgent->GetRoute();
  if (route.m_uNodeCount < 2) return (route.m_xTargetPoint - owner.GetPosition()).Length() + kSegmentSlack;
  // Clamped so that segment + 1 is still a node: with 4 nodes the highest segment is 2. An 8 m
  // first segment allows 23 m, a later one 13 m; if a node is missing, the slack alone remains.
  const int32_t segment = std::min<int32_t>(m_iSegment, route.m_uNodeCount - 2);
  const Kovan_RouteNode* from = Kovan_RouteGraph_GetNode(route.m_puNodes[segment]);
  const Kovan_RouteNode* to = Kovan_RouteGraph_GetNode(route.m_puNodes[segment + 1]);
  const float length = from != nullptr && to != nullptr ? (to->m_xPosition - from->m_xPosition).Length() : 0.0f;
  return length + (segment == 0 ? kFirstSegmentSlack : kSegmentSlack);
}

// The pace the walk's animation should carry him at, against the pace he makes.
bool BH_Behaviour_Navigate::StuckCheck(float dt, const BH_Actor& owner) {
  Kovan_Vector3 pace;
  // Without root motion the expected pace is zero.
  const float expected = BH_Gamescene_GetRootLinearMotion(owner.GetGuid(), &pace) ? pace.Length() : 0.0f;
  return m_xStuckWatch.Update(dt, expected, owner.GetVelocity().Length());
}

// Only a run, and only before the last segment, slows for a corner.
void BH_Behaviour_Navigate::CornerSlowDown(const BH_Actor& owner) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  const Zell_Route& route = m_pxAgent->GetRoute();
  // The slowing flag lets the check go on after the gait has dropped below fast; otherwise it
  // would stop looking at the corner once it had slowed him.
  if (m_bFinalSegment || (controller.m_iGait != kBHGaitFast && !m_bCornerSlowing)) return;
  if (m_iSegment + 1 >= route.m_uNodeCount) return;
  const Kovan_RouteNode* next = Kovan_RouteGraph_GetNode(route.m_puNodes[m_iSegment + 1]);
  if (next == nullptr) return;
  BH_AICornerInput corner;
  int32_t probeSegment = 0;
  corner.m_bProbeAtEnd =
      route.LookAhead(owner.GetPosition(), kBHCornerProbeDistance, &corner.m_xProbe, &probeSegment);
  corner.m_xLookAhead = m_xLookAhead;
  // A look-ahead of 0 asks for the route at his own place. The segment goes into a throwaway
  // variable, so m_iSegment stays as Steer left it.
  route.LookAhead(owner.GetPosition(), 0.0f, &corner.m_xRoutePosition, &probeSegment);
  corner.m_xNextNode = next->m_xPosition;
  const BH_StanceGraph* graph = owner.GetStanceGraph();
  corner.m_bRunning = graph != nullptr && graph->GetCurrentStance() == kGaitStances[kBHGaitFast];
  const int32_t gait = BH_AINavigate_CornerGait(corner, &m_bCornerSlowing);
  // A negative result means the corner has no say, and the gait stays as it is.
  if (gait >= 0) controller.m_iGait = gait;
}

void BH_Behaviour_Navigate::AllowHitReactions(bool allowed) const {
  BH_HumanServices_Get().AllowHitReactions(m_pxAgent->GetOwnerId(), allowed);
}

void BH_Behaviour_Navigate::Steer(const BH_Actor& owner) {
  const Zell_Route& route = m_pxAgent->GetRoute();
  const Kovan_Vector3 position = owner.GetPosition();
  int32_t segment = 0;
  const bool atEnd = route.LookAhead(position, kLookAheadDistance, &m_xLookAhead, &segment);
  m_iSegment = segment;
  // On a route of 4 nodes segment 2 is the last, since 2 + 2 >= 4.
  m_bFinalSegment = atEnd || segment + 2 >= route.m_uNodeCount;
  // At the end of the route he heads for the target itself, which need not lie on a node.
  const Kovan_Vector3 d = Kovan_Normalised((atEnd ? route.m_xTargetPoint : m_xLookAhead) - position);
  const Kovan_Matrix33 frame = owner.GetOrientation();
  const Kovan_Vector3 push = BH_AINavigate_Avoidance(d, m_xNeighbours.Get(), frame.GetColumn(0), frame.GetColumn(1));
  // Heads midway between the route and the push away from neighbours: a direction of (0, 0, 1)
  // with a push of (1, 0, 0) gives about (0.71, 0, 0.71), a turn of 45 degrees.
  const Kovan_Vector3 move = Kovan_Normalised(push.LengthSquared() > 0.0f ? (push + d) * 0.5f : d);
  m_xSteerDirection = move;
  // With no direction to go, the facing asked for earlier stays in place.
  if (move.LengthSquared() == 0.0f) return;
  // The soldier walks the way he faces.
  BH_AIChannels& channels = m_pxAgent->GetChannels();
  channels.SetDesiredFacing(move);
  if (!m_pxAgent->GetController().m_bWalk) return;
  // The height is dropped so that he looks level on slopes; a purely vertical direction leaves
  // nothing, hence the test below.
  const Kovan_Vector3 look = Kovan_Normalised({move.x, 0.0f, move.z});
  if (look.LengthSquared() > 0.0f) channels.SetDesiredLookPoint(position + look * kLookPointAhead);
}

void BH_Behaviour_Navigate::ChooseGait(const BH_Actor& owner) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  if (controller.m_bInCover) return;
  constexpr uint32_t kBackwardsKeepsGait = 0x80;
  BH_AIGaitInput input;
  input.m_iGait = controller.m_iGait;
  input.m_fDistanceSquared = (controller.m_xMoveTarget - owner.GetPosition()).LengthSquared();
  input.m_bMoveOption = controller.m_bMoveOption;
  input.m_bBackwards = Kovan_Dot(m_xSteerDirection, owner.GetOrientation().GetColumn(2)) < 0.0f;
  input.m_bBackwardsKeepsGait = (controller.m_uFlags & kBackwardsKeepsGait) != 0;
  bool hitReactionsOff = false;
  // The choice is written back to the controller and so is the starting gait of the next frame.
  controller.m_iGait = BH_AINavigate_ChooseGait(input, &hitReactionsOff);
  // Here reactions are only switched off; the flinch guard's update or the change to the stopped
  // mode allows them again.
  if (hitReactionsOff) AllowHitReactions(false);
  // Crouching has one moving stance, whatever the gait. For an upright soldier the range test also
  // guards the index into kGaitStances.
  if (controller.m_bCrouch) {
    RequestStance(kStanceCrouchMove);
  } else if (controller.m_iGait >= kBHGaitSlow && controller.m_iGait <= kBHGaitFast) {
    RequestStance(kGaitStances[controller.m_iGait]);
  }
}

bool BH_Behaviour_Navigate::IsArrived(const BH_Actor& owner) const {
  const BH_AIMoveController& controller = m_pxAgent->GetController();
  const Kovan_Vector3& destination = m_pxAgent->GetRoute().m_xTargetPoint;
  const float radius = controller.m_fArrivalRadius;
  const auto within = [&](const Kovan_Vector3& from) {
    const float q = (destination - from).LengthSquared();
    return radius <= 1.0f ? q < kCloseArrivalSquared : radius > q;
  };
  // Unless the controller asks for his own position, the look-ahead point counts too, so he can be
  // reported as arrived while still a look-ahead (2.5 m) short of the target.
  if (!controller.m_bOwnPositionReference && within(m_xLookAhead)) return true;
  // A stop request passes for arrival, which lets the normal arrival path end the walk anywhere.
  return within(owner.GetPosition()) || controller.m_bStopRequest;
}

void BH_Behaviour_Navigate::StopMoving() {
  // The route belongs to the agent and not to this behaviour, so it is gone for its other users as
  // well.
  if (m_pxAgent->GetRoute().m_uNodeCount > 0) m_pxAgent->GetRoute().Release();
  RequestIdle();
  SetMode(BH_NavigateMode::kStopped);
}

// The work is tied to changes of mode, so setting the same mode again only rewrites the flag.
// m_eMode must keep the old value until the tests are through.
void BH_Behaviour_Navigate::SetMode(BH_NavigateMode mode) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  if (m_eMode == BH_NavigateMode::kMoving && mode != BH_NavigateMode::kMoving) {
    // The next walk must not begin with the direction and neighbours of this one.
    m_xSteerDirection = {};
    m_xNeighbours.Clear();
  }
  if (mode == BH_NavigateMode::kMoving && m_eMode != mode && m_xFlinchGuard.Start()) AllowHitReactions(false);
  if (mode == BH_NavigateMode::kStopped && m_eMode != mode) {
    m_xFlinchGuard.End();
    AllowHitReactions(true);
  }
  m_eMode = mode;
  controller.m_bFollowingRoute = mode == BH_NavigateMode::kMoving;
}

void BH_Behaviour_Navigate::RequestStance(uint32_t stance) const {
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  BH_StanceGraph* graph = owner != nullptr ? owner->GetStanceGraph() : nullptr;
  if (graph != nullptr && graph->GetCurrentStance() != stance) graph->RequestStance(stance);
}

void BH_Behaviour_Navigate::RequestIdle() {
  const BH_AIMoveController& controller = m_pxAgent->GetController();
  // In cover the stance is left alone, but the corner slowing is ended in any case.
  if (!controller.m_bInCover) RequestStance(controller.m_bCrouch ? kStanceCrouchIdle : kStanceIdle);
  m_bCornerSlowing = false;
}

void BH_Behaviour_Navigate::Save(Kovan_Stream& stream) const {
  // The mode, the steering and the segment are not in the record, only the word and the base
  // record.
  stream.WriteUInt32(kRecordWord);
  Zell_Behaviour::Save(stream);
}

void BH_Behaviour_Navigate::Load(Kovan_Stream& stream) {
  uint32_t ignored = 0;
  // The word isn't checked, but it has to be read so that the base record begins at the right
  // place.
  stream.ReadUInt32(ignored);
  Zell_Behaviour::Load(stream);
}
