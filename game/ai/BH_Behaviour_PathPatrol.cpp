/*
 * Drives a patrol as a small state machine: get the path, choose a node, walk to it, wait there,
 * choose again. A node is claimed by its occupied flag when it is chosen and released when another
 * is chosen or the behaviour stops, so the claim outlasts the wait and any search. Walking is left
 * to the navigate child, with the move controller as the link between them: the target goes in and
 * the arrival flag comes out. Perception is tested before the state in each update, so a target or
 * focus overrides the patrol.
 */
#include "game/ai/BH_Behaviour_PathPatrol.h"

#include <cstdio>

#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_BehaviourChildren.h"
#include "game/characters/BH_Actor.h"
#include "game/objects/BH_PatrolRoute.h"

namespace {

// Stands for no node as well as for no assigned path, and must match the defaults of the members
// in the class.
constexpr uint32_t kNoPoint = 999;

BH_PatrolNode* FindPoint(uint32_t guid) { return BH_PatrolNode_Table().Find(guid); }

}  // namespace

BH_Behaviour_PathPatrol::BH_Behaviour_PathPatrol(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourPathPatrol, agent), m_pxAgent(agent) {}

void BH_Behaviour_PathPatrol::ReleasePoint() {
  if (BH_PatrolNode* point = FindPoint(m_uCurrentPoint)) point->SetOccupied(false);
}

void BH_Behaviour_PathPatrol::Stop() {
  BH_Behaviour_RemoveAllChildren(*this);
  m_uFlags &= ~kZellBehaviourActive;
  ReleasePoint();
}

void BH_Behaviour_PathPatrol::PerFrameUpdate(float dt) {
  if (!IsRunning() || HasFlags(kZellBehaviourFinished)) return;
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  if (memory.m_xCurrentTarget.m_uSourceId != kBHNoTarget) {
    m_uFlags |= kZellBehaviourFinished;
    return;
  }
  // The state changes even if no child could be made; Search handles that case. Testing the state
  // keeps a lasting focus from creating a child each frame.
  if (memory.m_xFocus.m_uSourceId != kBHNoTarget && m_eState != BH_PathPatrolState::kSearch) {
    CreateChild(kBHBehaviourSearch, nullptr, true);
    m_eState = BH_PathPatrolState::kSearch;
  }
  switch (m_eState) {
    case BH_PathPatrolState::kGetPath:
      return GetPath();
    case BH_PathPatrolState::kChoosePoint:
      return ChoosePoint();
    case BH_PathPatrolState::kWalk:
      if (!m_pxAgent->GetController().m_bArrived) return;
      m_fWaitTimer = FindPoint(m_uCurrentPoint) != nullptr ? FindPoint(m_uCurrentPoint)->GetWaitTime() : 0.0f;
      m_eState = BH_PathPatrolState::kWait;
      return;
    case BH_PathPatrolState::kWait:
      return Wait(dt);
    case BH_PathPatrolState::kSearch:
      return Search();
  }
}

// Runs again after a search, so a path assigned in the meantime is taken up then.
void BH_Behaviour_PathPatrol::GetPath() {
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  if (owner == nullptr || owner->GetAssignedPath() == kNoPoint) {
    m_uFlags |= kZellBehaviourFinished;
    return;
  }
  m_uPath = owner->GetAssignedPath();
  m_eState = BH_PathPatrolState::kChoosePoint;
}

void BH_Behaviour_PathPatrol::ChoosePoint() {
  BH_PatrolRoute* route = BH_PatrolRoute_Table().Find(m_uPath);
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  if (route == nullptr || owner == nullptr) {
    m_uFlags |= kZellBehaviourFinished;
    return;
  }
  // The node he holds is not free to anyone, himself included: the next is another.
  BH_PatrolNode* point = nullptr;
  if (route->GetSelectionMode() > 1)
    point = route->Random();
  else
    point = m_uCurrentPoint == kNoPoint ? route->Nearest(owner->GetPosition()) : route->NextNode(m_uCurrentPoint);
  // With no node to go to, the state stays and the choice is tried again next frame.
  if (point == nullptr) return;
  // The old node is released before the id is overwritten, because ReleasePoint looks it up by
  // that id.
  if (point->GetGuid() != m_uCurrentPoint) ReleasePoint();
  point->SetOccupied(true);
  m_uCurrentPoint = point->GetGuid();
  // He walks there through the soldier's navigate behaviour, which reads the controller.
  if (FindChildByType(kBHBehaviourNavigate, false) == nullptr) CreateChild(kBHBehaviourNavigate, nullptr, true);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.SetMoveTarget(point->GetPosition());
  controller.m_bWalk = true;
  controller.m_fArrivalRadius = kBHPathPatrolArrivalRadius;
  m_eState = BH_PathPatrolState::kWalk;
  std::printf("ai: %u patrols to point %u\n", m_pxAgent->GetOwnerId(), m_uCurrentPoint);
  std::fflush(stdout);
}

void BH_Behaviour_PathPatrol::Wait(float dt) {
  m_pxAgent->GetController().m_bWalk = false;
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  const BH_PatrolNode* point = FindPoint(m_uCurrentPoint);
  auto* soldier = dynamic_cast<BH_AIAgent_Human*>(m_pxAgent);
  if (owner != nullptr && point != nullptr && soldier != nullptr)
    soldier->SetDesiredAimToward(owner->GetPosition() + point->GetOrientationMatrix().GetColumn(2));
  m_fWaitTimer -= dt;
  // The timer must fall below zero: a wait of 1 s at steps of 0.5 s goes 0.5, 0, -0.5 and ends on
  // the third update.
  if (m_fWaitTimer < 0.0f) m_eState = BH_PathPatrolState::kChoosePoint;
}

// Without a search to run (none could be made) he stands while the focus lasts and then
// takes up his patrol again.
void BH_Behaviour_PathPatrol::Search() {
  Zell_Behaviour* search = FindChildByType(kBHBehaviourSearch, false);
  if (search == nullptr) {
    if (m_pxAgent->GetPerception().m_xFocus.m_uSourceId == kBHNoTarget) m_eState = BH_PathPatrolState::kGetPath;
    return;
  }
  if (!search->HasFlags(kZellBehaviourFinished)) return;
  // The finished child is removed so that a later focus can start a new search. If the focus is
  // still there next frame, that happens at once.
  RemoveChildByType(kBHBehaviourSearch, true, false);
  m_eState = BH_PathPatrolState::kGetPath;
}
