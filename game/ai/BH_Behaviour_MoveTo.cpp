/*
 * Walks the owner along a planned route by writing facing, look and aim into the agent's channels
 * and asking his stance graph for a moving stance. MoveTo has to be called first: it fills the
 * agent's shared route and sets the state, and each frame then looks ahead along that route from
 * where the owner stands. The result is read from the finished and failed flags, which the next
 * MoveTo clears.
 */
#include "game/ai/BH_Behaviour_MoveTo.h"

#include <cmath>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AIRouteNodes.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_StanceGraph.h"
#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr uint32_t kRecordVersion = 0;
constexpr float kInitialSpeed = 5.0f;
constexpr float kSpeedBlend = 0.5f;
constexpr float kSteeringAhead = 1.0f;
constexpr float kTargetAhead = 2.0f;
// Arrival tests the height apart from the flat distance, so a target directly above or below him
// on another floor doesn't count as reached.
constexpr float kArrivalHeight = 0.5f;
constexpr uint32_t kStanceStopped = 3;

}  // namespace

BH_Behaviour_MoveTo::BH_Behaviour_MoveTo(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourMoveTo, agent), m_pxAgent(agent) {}

void BH_Behaviour_MoveTo::SetState(BH_MoveToState state) {
  m_eState = state;
  m_fStateTime = 0.0f;
}

void BH_Behaviour_MoveTo::Finish(bool failed) {
  SetState(BH_MoveToState::kDone);
  RequestStance(kStanceStopped);
  m_uFlags |= kZellBehaviourFinished | (failed ? kZellBehaviourFailed : 0u);
}

void BH_Behaviour_MoveTo::RequestStance(uint32_t stance) const {
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  if (owner != nullptr && owner->GetStanceGraph() != nullptr) owner->GetStanceGraph()->RequestStance(stance);
}

uint32_t BH_Behaviour_MoveTo::StanceOfMode() const {
  if (m_iRouteMode == 0) return 4;
  return m_iRouteMode == 2 ? 6 : 5;
}

// Can be called again on a running or ended walk. With setMode false the mode of the earlier order
// stays in force.
bool BH_Behaviour_MoveTo::MoveTo(const Kovan_Vector3& point, int32_t routeMode, bool setMode) {
  m_uFlags &= ~(kZellBehaviourFinished | kZellBehaviourFailed);
  if (setMode) m_iRouteMode = routeMode;
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  Zell_Route& route = m_pxAgent->GetRoute();
  const Kovan_Vector3 start = owner != nullptr ? owner->GetPosition() : Kovan_Vector3{};
  route.m_xStartPoint = start;
  route.m_xTargetPoint = point;
  const int32_t goal = BH_AI_NearestRouteNode(point);
  const int32_t from = BH_AI_NearestRouteNode(start);
  // Both ends need a route node even when the point is close by, as this test comes before the one
  // on the arrival radius. Without an owner the start is only a zero placeholder, and the walk
  // fails here.
  if (owner == nullptr || goal < 0 || from < 0) {
    Finish(true);
    return false;
  }
  // With the default radius of 0.75 the limit is 0.5625: a point 0.7 m away (0.49) returns true
  // with the walk already finished and no route planned.
  if (m_fArrivalRadius * m_fArrivalRadius > (point - start).LengthSquared()) {
    Finish(false);
    return true;
  }
  route.Release();
  route.m_uStartNode = static_cast<uint16_t>(from);
  route.m_uGoalNode = static_cast<uint16_t>(goal);
  if (!route.FindRoute(nullptr) || route.m_uNodeCount == 0) {
    Finish(true);
    return false;
  }
  m_xNextNode = Kovan_RouteGraph_GetNode(route.m_puNodes[0])->m_xPosition;
  // The steering point starts at the owner, so the first frame measures its movement from there
  // instead of from the end of an earlier walk.
  m_xSteering = start;
  m_fSpeed = kInitialSpeed;
  SetState(BH_MoveToState::kFollowing);
  RequestStance(StanceOfMode());
  return true;
}

bool BH_Behaviour_MoveTo::IsOnLastLink() const {
  const Zell_Route& route = m_pxAgent->GetRoute();
  // The link from node i leads to i + 1, so with 4 nodes the last link starts at index 2 (2 + 2 >=
  // 4), while index 1 still has one to follow.
  return route.m_uNodeCount <= 1 || route.m_uCurrentIndex + 2 >= route.m_uNodeCount;
}

void BH_Behaviour_MoveTo::Steer(const BH_Actor& owner, const Kovan_Vector3& toward) {
  const Kovan_Vector3 direction = Kovan_Normalised(toward - owner.GetPosition());
  BH_AIChannels& channels = m_pxAgent->GetChannels();
  channels.SetDesiredFacing(direction);
  channels.SetDesiredLookPoint(toward);
  channels.SetDesiredAim(direction);
}

void BH_Behaviour_MoveTo::PerFrameUpdate(float dt) {
  m_fStateTime += dt;
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  if ((m_uFlags & (kZellBehaviourFinished | kZellBehaviourFailed)) != 0 || owner == nullptr) return;
  // Reached when no walk was ordered or a loaded state is not a walking one.
  if (m_eState != BH_MoveToState::kFollowing && m_eState != BH_MoveToState::kFinalApproach) {
    m_uFlags |= kZellBehaviourFinished | kZellBehaviourFailed;
    return;
  }
  RequestStance(StanceOfMode());
  Zell_Route& route = m_pxAgent->GetRoute();
  const Kovan_Vector3 previous = m_xSteering;
  int32_t segment = 0;
  route.LookAhead(owner->GetPosition(), kSteeringAhead, &m_xSteering, &segment);
  // IsOnLastLink reads this index, so it has to be stored before the state is judged below.
  route.m_uCurrentIndex = static_cast<uint16_t>(segment);
  if (dt > 0.0f) {
    // Moves the estimate toward the steering point's present speed by half the difference per
    // second. Starting from 5, a point that stands still gives 4.75 after a frame of 0.1 s and
    // falls below 0.1 after roughly 8 s, so a short halt doesn't end the walk. The test on dt
    // keeps the division from a zero.
    m_fSpeed += ((m_xSteering - previous).Length() / dt - m_fSpeed) * dt * kSpeedBlend;
    if (m_fSpeed < kBHMoveToStuckSpeed) {
      m_uFlags |= kZellBehaviourFinished | kZellBehaviourFailed;
      return;
    }
  }
  if (m_eState == BH_MoveToState::kFollowing) {
    if (!IsOnLastLink()) {
      // This second look-ahead overwrites segment, which no longer matters because the route
      // already holds the index.
      route.LookAhead(owner->GetPosition(), kTargetAhead, &m_xTarget, &segment);
      Steer(*owner, m_xTarget);
      return;
    }
    // Runs on into the approach in the same frame, so a short route can arrive at once.
    SetState(BH_MoveToState::kFinalApproach);
  }
  Steer(*owner, route.m_xTargetPoint);
  const Kovan_Vector3 left = route.m_xTargetPoint - owner->GetPosition();
  const float flat = left.x * left.x + left.z * left.z;
  // For example, 0.6 m by 0.4 m off gives 0.52, below 0.5625, and he has arrived if the height
  // differs by no more than 0.5.
  if (flat < m_fArrivalRadius * m_fArrivalRadius && std::fabs(left.y) <= kArrivalHeight) Finish(false);
}

void BH_Behaviour_MoveTo::TimedUpdate(float dt) {
  (void)dt;
  // Ends a behaviour that was started but never given a point, or whose loaded state was out of
  // range.
  if (m_eState == BH_MoveToState::kIdle) m_uFlags |= kZellBehaviourFinished | kZellBehaviourFailed;
}

void BH_Behaviour_MoveTo::Stop() {
  if (m_pxAgent->IsActive()) RequestStance(kStanceStopped);
  Zell_Behaviour::Stop();
}

void BH_Behaviour_MoveTo::Reset() { RequestStance(StanceOfMode()); }

void BH_Behaviour_MoveTo::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(static_cast<uint32_t>(m_eState)).WriteFloat(m_fStateTime).WriteFloat(m_fArrivalRadius);
  stream.WriteVector3(m_xNextNode).WriteFloat(m_fSpeed).WriteVector3(m_xSteering).WriteVector3(m_xTarget);
}

void BH_Behaviour_MoveTo::Load(Kovan_Stream& stream) {
  // Begins as a version other than the current one, so a read that leaves it untouched is not
  // taken for a valid record.
  uint32_t version = 1, state = 0;
  stream.ReadUInt32(version);
  Zell_Behaviour::Load(stream);
  if (version != kRecordVersion) return;
  stream.ReadUInt32(state).ReadFloat(m_fStateTime).ReadFloat(m_fArrivalRadius);
  stream.ReadVector3(m_xNextNode).ReadFloat(m_fSpeed).ReadVector3(m_xSteering).ReadVector3(m_xTarget);
  // A state outside the walk's is left for the timed update to end.
  m_eState = state <= static_cast<uint32_t>(BH_MoveToState::kDone) ? static_cast<BH_MoveToState>(state)
                                                                   : BH_MoveToState::kIdle;
}
