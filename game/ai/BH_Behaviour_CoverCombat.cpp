/*
 * Runs one soldier's cover fight as a machine of four states. PerFrameUpdate gathers both
 * positions into a Scene and hands it to the update of the current state, which reads requests
 * from the movement controller and writes move, walk and fire fields back to it. State changes
 * during play go through SwitchToState, so that Leave and Enter can keep the occupied marks in the
 * objective point table in step with m_uCoverPoint and m_uPreviousCoverPoint. The point search and
 * the advance and fall-back decisions are free functions that work on plain values and know
 * nothing of the behaviour.
 */
#include "game/ai/BH_Behaviour_CoverCombat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_BehaviourChanges.h"
#include "game/ai/BH_Behaviour_FightFromCover.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_ObjectivePoint.h"

namespace {

constexpr float kReachSquared = 900.0f;
constexpr float kSideCosine = 0.17f;
constexpr float kUnsetDistance = 1e30f;
// The starting quality doubles as a floor: until a best point is recorded, a candidate with
// desirability 49 is ruled out and one with 50 passes.
constexpr float kUnsetQuality = 50.0f;
constexpr std::array<float, 6> kAreaMinimum = {6.0f, 6.0f, 8.0f, 6.0f, 8.0f, 10.0f};
constexpr int32_t kCombatRecordVersion = 1;
// The agent's tuning: near, far and move distances (kept squared), near and far advance
// chances.
constexpr int32_t kNearSquared = 48;
constexpr int32_t kFarSquared = 49;
constexpr int32_t kMoveSquared = 50;
constexpr int32_t kNearChance = 51;
constexpr int32_t kFarChance = 52;
// The character's engage and fall-back distances, until the characters keep their own.
constexpr float kEngageSquared = 20.0f * 20.0f;
constexpr float kFallBackSquared = 40.0f * 40.0f;
constexpr float kReleaseCoolDown = 5.0f;
constexpr float kFlankHoldSquared = 75.0f;
constexpr float kFireWhileMoving = 0.2f;
constexpr float kApproachOffset = 0.5f;
constexpr float kReachedCosine = -0.2f;
uint32_t g_uRefusedCombatOrders = 0;

Kovan_Vector3 Unit(Kovan_Vector3 v) {
  v.Normalise();
  return v;
}

bool IsFree(const BH_ObjectivePoint& point) { return point.IsActive() && !point.IsOccupied(); }

bool FacesTarget(const BH_ObjectivePoint& point, const Kovan_Vector3& target) {
  return point.IsInFacingCone(target);
}

// Running result of one search. An accepted point on the soldier's side changes m_uBest and the
// measures together; one on the other side changes m_uFallback alone, so later candidates are
// still compared with the last accepted point.
struct Best {
  float m_fTargetDistance = kUnsetDistance;
  float m_fQuality = kUnsetQuality;
  float m_fOwnerDistance = kUnsetDistance;
  uint32_t m_uBest = kBHCoverNone;
  uint32_t m_uFallback = kBHCoverNone;
  bool m_bFirst = true;
};

bool IsRuledOut(const BH_CoverSearch& search, uint32_t id, const BH_ObjectivePoint& point, const Best& best,
                float minimumSquared) {
  if (!IsFree(point) || id == search.m_uPreferred || id == search.m_uAvoid || point.IsExcluded()) return true;
  if (std::find(search.m_auVisited.begin(), search.m_auVisited.end(), id) != search.m_auVisited.end()) return true;
  if (!point.IsAvailable() || point.GetOccupant() != kKovanGuidNone) return true;
  const float j = (search.m_xOwner - point.GetPosition()).LengthSquared();
  const float m = (search.m_xTarget - point.GetPosition()).LengthSquared();
  const float radius = point.GetObjectiveRadius();
  // The reach is the smaller of 30 units and the point's own radius: with a radius of 10, a point
  // 11 units from the soldier gives 121 > 100 and is out.
  if (j >= kReachSquared || m <= minimumSquared || j > radius * radius) return true;
  // Once a best is recorded, a candidate must be strictly nearer to both target and soldier, so on
  // a tie the earlier one stays. A preferred point seeds only the target distance; its distance
  // from the soldier is not held against the others.
  if (!(best.m_bFirst || best.m_fTargetDistance > m) || j >= best.m_fOwnerDistance) return true;
  return !FacesTarget(point, search.m_xTarget) || best.m_fQuality > point.GetDesirability();
}

}  // namespace

float BH_CoverCombat_AreaMinimumDistance(uint32_t areaType) {
  return areaType < kAreaMinimum.size() ? kAreaMinimum[areaType] : kAreaMinimum[0];
}

uint32_t BH_CoverCombat_FindCoverPoint(const BH_CoverSearch& search) {
  Best best;
  const BH_ObjectivePoint* preferred = BH_ObjectivePoint_Table().Find(search.m_uPreferred);
  // The candidate loop rules the preferred point out, so it can only enter the search here.
  // Whether it is free is not asked; MoveToCover makes that check before he sets off.
  if (preferred != nullptr && preferred->CoversPoint(search.m_xTarget) && FacesTarget(*preferred, search.m_xTarget) &&
      search.m_uPreferred != search.m_uAvoid) {
    // With two or more points already visited the search settles for the preferred one at once.
    if (search.m_auVisited.size() > 1) return search.m_uPreferred;
    best.m_fTargetDistance = (search.m_xTarget - preferred->GetPosition()).LengthSquared();
    best.m_fQuality = preferred->GetDesirability();
    best.m_uFallback = search.m_uPreferred;
    best.m_bFirst = false;
  }
  const float minimumSquared = search.m_fMinimumDistance * search.m_fMinimumDistance;
  const Kovan_Vector3 towardOwner = Unit(search.m_xOwner - search.m_xTarget);
  for (uint32_t id : search.m_auCandidates) {
    const BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(id);
    if (point == nullptr || IsRuledOut(search, id, *point, best, minimumSquared)) continue;
    // Set before the side test, so the last candidate to pass IsRuledOut replaces the preferred
    // point as fallback even when it lies on the wrong side.
    best.m_uFallback = id;
    // With the target at the origin and the soldier at (10, 0, 0), a point at (5, 0, 5) gives a
    // cosine of 0.71 and is accepted, while one at (0, 0, 7) gives 0 and stays a fallback.
    if (Kovan_Dot(Unit(point->GetPosition() - search.m_xTarget), towardOwner) > kSideCosine) {
      best.m_fTargetDistance = (search.m_xTarget - point->GetPosition()).LengthSquared();
      best.m_fQuality = point->GetDesirability();
      best.m_fOwnerDistance = (search.m_xOwner - point->GetPosition()).LengthSquared();
      best.m_uBest = id;
      best.m_bFirst = false;
    }
  }
  return best.m_uBest != kBHCoverNone ? best.m_uBest : best.m_uFallback;
}

// The line is drawn over the squared distance, not the distance. With bounds 100 and 400 and
// chances 80 and 20, d2 = 250 gives 80 - 150 / 300 * 60 = 50.
float BH_CoverCombat_AdvanceChance(float d2, float nearSquared, float farSquared, float nearChance, float farChance) {
  if (d2 > farSquared) return farChance;
  // Equal bounds end here or on the line above, so the division below never has a zero divisor.
  if (d2 < nearSquared || farSquared <= nearSquared) return nearChance;
  return nearChance - (d2 - nearSquared) / (farSquared - nearSquared) * (nearChance - farChance);
}

bool BH_CoverCombat_FallsBack(float d2, float engageSquared, bool clearShot, bool retreating) {
  return d2 < engageSquared && clearShot && !retreating;
}

// ---- the behaviour ----

uint32_t BH_Behaviour_CoverCombat::GetRefusedOrders() { return g_uRefusedCombatOrders; }

BH_Behaviour_CoverCombat::BH_Behaviour_CoverCombat(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourCoverCombat, agent), m_pxAgent(agent) {}

BH_AIMoveController& BH_Behaviour_CoverCombat::Controller() const { return m_pxAgent->GetController(); }
uint32_t BH_Behaviour_CoverCombat::Guid() const { return m_pxAgent->GetOwnerId(); }

// A hit reaction holds up movement: MoveToCover refuses while it plays and MoveToCoverUpdate skips
// its work. Without a port there is no override.
bool BH_Behaviour_CoverCombat::HasOverride() const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  return port != nullptr && port->IsPlayingHitReaction(Guid());
}

// Until the shot is cast as a ray of its own, the sight the shooting keeps.
bool BH_Behaviour_CoverCombat::HasClearShot() const { return Controller().m_bLineOfSight; }

void BH_Behaviour_CoverCombat::RequestStandStance() const {
  if (BH_CoverFighterPort* port = BH_CoverFighterPort_Get()) port->RequestStance(Guid(), kBHCoverStanceIdle);
}

bool BH_Behaviour_CoverCombat::Start() {
  const bool started = Zell_Behaviour::Start();
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  m_fRangeHoldTime = 9.0f + (port != nullptr ? port->Unit() : 0.0f);
  BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  memory.m_iAlertLevel = kBHAlertCombat;
  memory.m_fRefreshTime = 0.0f;
  return started;
}

void BH_Behaviour_CoverCombat::Stop() {
  if (m_pxAgent->IsActive()) Controller().m_uFlags &= ~kBHControllerHoldingPosition;
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(m_uCoverPoint);
  // A living soldier keeps the marks on his point when the behaviour stops; a dead one gives them
  // up here, without the cool-down that Release adds.
  if (point != nullptr && port != nullptr && !port->IsAlive(Guid()) && point->IsOccupied()) {
    point->SetOccupied(false);
    point->SetOccupant(kKovanGuidNone);
  }
  DestroyChildren();
  Zell_Behaviour::Stop();
}

// The ordered grenade sends him back, unless he sits in cover; a client's copy is refused.
bool BH_Behaviour_CoverCombat::HandleMessage(const Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgCombatQuery) return false;
  // Only an order from machine 0 is obeyed. The counter is shared by all soldiers, so it gives a
  // total and the log line tells which soldier refused.
  if (message->m_iSenderMachine != 0) {
    ++g_uRefusedCombatOrders;
    std::fprintf(stderr, "ai: soldier %u refused a fall-back order from machine %d\n", Guid(),
                 message->m_iSenderMachine);
    return false;
  }
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  if (port != nullptr && port->IsInCover(Guid())) return false;
  SwitchToState(BH_CoverCombatState::kFallBack);
  return true;
}

// Both marks are needed because they are read separately: IsFree looks at the flag, while
// MoveToCoverUpdate compares the occupant with Guid() to notice that the point is no longer his.
void BH_Behaviour_CoverCombat::Reserve(BH_ObjectivePoint* point) const {
  point->SetOccupied(true);
  point->SetOccupant(Guid());
}

// An id the table does not hold is ignored, so callers pass m_uCoverPoint or m_uPreviousCoverPoint
// without looking them up first.
void BH_Behaviour_CoverCombat::Release(uint32_t id) const {
  BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(id);
  if (point == nullptr) return;
  point->SetOccupied(false);
  point->SetOccupant(kKovanGuidNone);
  point->SetCoolDown(kReleaseCoolDown);
}

// The order matters: Leave must still see the old state in m_eState. Switching to the current
// state runs Leave and Enter as well. A caller heading for kMoveToCover sets m_uCoverPoint
// beforehand, since Enter reserves that point and does not search for one.
void BH_Behaviour_CoverCombat::SwitchToState(BH_CoverCombatState state) {
  BH_Behaviour_PrintChange(*this, static_cast<int32_t>(m_eState), static_cast<int32_t>(state));
  Leave(state);
  m_eState = state;
  Enter(state);
}

void BH_Behaviour_CoverCombat::Leave(BH_CoverCombatState next) {
  BH_AIMoveController& controller = Controller();
  switch (m_eState) {
    case BH_CoverCombatState::kMoveToCover:
      // Going on to hold the point keeps its reservation and the request bits; any other way out
      // gives the point up and drops the requests.
      if (next == BH_CoverCombatState::kHoldCover) break;
      Release(m_uCoverPoint);
      controller.m_uFlags &= ~(kBHControllerAdvancing | kBHControllerFlanking | kBHControllerRetreating);
      controller.m_bStopOnArrival = false;
      break;
    case BH_CoverCombatState::kHoldCover: {
      RemoveChildByType(kBHBehaviourHoldCover, true, false);
      const BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(m_uCoverPoint);
      m_bLeftPointFlag = point != nullptr && point->IsLowCover();
      // The held point stays reserved and becomes the previous one. It is the preferred point of
      // the next search, and Enter releases it once he sets off for a different one.
      m_uPreviousCoverPoint = m_uCoverPoint;
      m_uCoverPoint = kBHCoverNone;
      break;
    }
    case BH_CoverCombatState::kFallBack:
      controller.m_bFireNow = false;
      controller.m_uFlags &= ~kBHControllerHoldingPosition;
      controller.m_iGait = 0;
      RequestStandStance();
      break;
    default:
      break;
  }
}

void BH_Behaviour_CoverCombat::Enter(BH_CoverCombatState state) {
  BH_AIMoveController& controller = Controller();
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  switch (state) {
    case BH_CoverCombatState::kChoose:
      m_uSearchCount = 0;
      m_abSearchFlags[1] = m_abSearchFlags[2] = true;
      break;
    case BH_CoverCombatState::kMoveToCover: {
      BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(m_uCoverPoint);
      // MoveToCover has already reserved its point; this call also serves a caller that only sets
      // m_uCoverPoint, such as the external order in MoveToCoverUpdate.
      if (point != nullptr) Reserve(point);
      controller.m_bMoveOption = point == nullptr;
      if (m_uPreviousCoverPoint != m_uCoverPoint) Release(m_uPreviousCoverPoint);
      controller.m_bFireNow = false;
      m_bAdvanceRoll = false;
      Kovan_Vector3 owner, target;
      Kovan_Matrix33 ignored;
      if (port != nullptr && controller.m_uTarget != kBHControllerNone &&
          port->GetPose(controller.m_uTarget, &target, &ignored) && port->GetPose(Guid(), &owner, &ignored)) {
        // Rolled once per move rather than per frame, so his choice to fire on the way does not
        // flicker. Without a port, a target or either pose the roll counts as lost.
        const float chance = BH_CoverCombat_AdvanceChance(
            (owner - target).LengthSquared(), m_pxAgent->GetTuning().Get(kNearSquared),
            m_pxAgent->GetTuning().Get(kFarSquared), m_pxAgent->GetTuning().Get(kNearChance),
            m_pxAgent->GetTuning().Get(kFarChance));
        // The chance is a percentage, so the roll is scaled to match: 0.3 becomes 30, which wins
        // against a chance of 50 and loses against 25.
        m_bAdvanceRoll = port->Unit() * 100.0f < chance;
      }
      // MoveToCoverUpdate adds frame time to this while fire is not held and sets m_bFireNow as
      // long as the sum is below 0.2. Frames of 0.03 give 0.13, 0.16, 0.19 and then 0.22, so the
      // request lasts three frames.
      m_fFireDelay = 0.1f;
      break;
    }
    case BH_CoverCombatState::kHoldCover:
      if (CreateChild(kBHBehaviourHoldCover, nullptr, true) != nullptr) controller.SetCoverPoint(m_uCoverPoint);
      break;
    case BH_CoverCombatState::kFallBack:
      controller.m_bStopRequest = true;
      m_pxAgent->GetRoute().Release();
      // No retreat position is looked for yet: he holds his place and fires.
      controller.m_bWalk = false;
      controller.m_bFireNow = true;
      controller.m_bHoldFire = false;
      controller.m_uFlags |= kBHControllerHoldingPosition;
      m_fFallBackTimer = 2.0f + (port != nullptr ? port->Unit() : 0.0f);
      RequestStandStance();
      break;
  }
}

// The cover points the zone holding the soldier contains, in table order.
std::vector<uint32_t> BH_Behaviour_CoverCombat::ZoneCoverPoints(const Scene& scene, uint32_t* areaType) const {
  // An empty result means no zone around him or a zone without points, and callers treat both
  // alike. Without a zone areaType is left untouched, so the caller must initialise it.
  std::vector<uint32_t> points;
  const BH_AIZone* zone = BH_AIZone_FindContaining(scene.m_xOwner, kKovanGuidNone);
  if (zone == nullptr) return points;
  if (areaType != nullptr) *areaType = zone->GetAreaKind();
  BH_ObjectivePoint_Table().ForEach([&](BH_ObjectivePoint& point) {
    if (zone->ContainsPoint(point.GetPosition())) points.push_back(point.GetGuid());
  });
  return points;
}

uint32_t BH_Behaviour_CoverCombat::FindCoverPoint(const Scene& scene, uint32_t preferred) const {
  uint32_t areaType = 0;
  std::vector<uint32_t> points = ZoneCoverPoints(scene, &areaType);
  if (points.empty()) return kBHCoverNone;
  const BH_AIMoveController& controller = Controller();
  BH_CoverSearch search;
  search.m_xOwner = scene.m_xOwner;
  search.m_xTarget = scene.m_xTarget;
  search.m_uPreferred = preferred;
  search.m_uAvoid = controller.m_uAvoidCoverPoint;
  search.m_auVisited.assign(controller.m_auVisited, controller.m_auVisited + controller.m_iVisitedCount);
  search.m_fMinimumDistance = BH_CoverCombat_AreaMinimumDistance(areaType);
  search.m_auCandidates = std::move(points);
  return BH_CoverCombat_FindCoverPoint(search);
}

// A refusal leaves the controller and the table untouched. On success the reservation and
// m_uCoverPoint come before the state change, because Enter acts on them.
bool BH_Behaviour_CoverCombat::MoveToCover(uint32_t id, bool run) {
  BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(id);
  if (point == nullptr || !IsFree(*point) || HasOverride()) return false;
  BH_AIMoveController& controller = Controller();
  // He aims half a unit short of the point along its column 2: a point at (10, 0, 10) with column
  // (0, 0, 1) gives (10, 0, 9.5).
  m_xApproach = point->GetPosition() - point->GetOrientationMatrix().GetColumn(2) * kApproachOffset;
  controller.SetMoveTarget(m_xApproach);
  controller.m_fArrivalRadius = 0.0f;
  controller.m_bMoveOption = true;
  controller.m_iGait = run ? 2 : 1;
  Reserve(point);
  m_uCoverPoint = id;
  SwitchToState(BH_CoverCombatState::kMoveToCover);
  return true;
}

bool BH_Behaviour_CoverCombat::PickCoverNear(const Scene& scene) {
  const uint32_t found = FindCoverPoint(scene, m_uPreviousCoverPoint);
  return found != kBHCoverNone && MoveToCover(found, false);
}

// A missing or occupied point is dropped and reported as dealt with. False is left for a free
// point that MoveToCover refuses, which happens while a hit reaction plays.
bool BH_Behaviour_CoverCombat::TakeOfferedPoint(uint32_t* offered) {
  const uint32_t id = *offered;
  const BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(id);
  *offered = kBHControllerNone;
  if (point == nullptr || !IsFree(*point)) return true;
  *offered = id;
  if (!MoveToCover(id, false)) return false;
  *offered = kBHControllerNone;
  return true;
}

void BH_Behaviour_CoverCombat::PerFrameUpdate(float dt) {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  // Here the frame is merely skipped and the behaviour stays unfinished, whereas a missing target
  // or pose below ends it.
  if (port == nullptr || !m_pxAgent->HasComponents()) return;
  BH_AIMoveController& controller = Controller();
  const uint32_t target = m_pxAgent->GetPerception().m_uPrimaryTarget;
  Scene scene;
  Kovan_Matrix33 ignored;
  // Set before the state code runs, because the advance roll in Enter finds the target through the
  // controller.
  controller.m_uTarget = target;
  if (target == kBHNoTarget || !port->GetPose(target, &scene.m_xTarget, &ignored) ||
      !port->GetPose(Guid(), &scene.m_xOwner, &ignored)) {
    controller.m_uTarget = kBHControllerNone;
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  m_fElapsed += dt;
  scene.m_fDistanceSquared = (scene.m_xOwner - scene.m_xTarget).LengthSquared();
  // One state update runs per frame; after a switch made inside it, the new state's update first
  // runs on the next frame.
  switch (m_eState) {
    case BH_CoverCombatState::kChoose:
      Choose(scene);
      break;
    case BH_CoverCombatState::kMoveToCover:
      MoveToCoverUpdate(scene, dt);
      break;
    case BH_CoverCombatState::kHoldCover:
      HoldCoverUpdate(scene);
      break;
    case BH_CoverCombatState::kFallBack:
      FallBackUpdate(scene, dt);
      break;
  }
}

void BH_Behaviour_CoverCombat::Choose(const Scene& scene) {
  BH_AIMoveController& controller = Controller();
  // An external order comes before an advance and before a chosen point. It uses up this update
  // even when the point cannot be taken; the next one, with the order cleared, goes on to the
  // other choices.
  if (controller.m_uExternalCoverPoint != kBHControllerNone) {
    TakeOfferedPoint(&controller.m_uExternalCoverPoint);
    controller.m_uExternalCoverPoint = kBHControllerNone;
    return;
  }
  // An advance heads for the target itself, so m_uCoverPoint is cleared to keep Enter from
  // reserving an old point.
  if ((controller.m_uFlags & kBHControllerAdvancing) != 0) {
    m_uCoverPoint = kBHCoverNone;
    if (!HasOverride()) {
      controller.SetMoveTarget(scene.m_xTarget);
      controller.m_fArrivalRadius = 0.5f;
      controller.m_iGait = 1;
      controller.m_bMoveOption = true;
      SwitchToState(BH_CoverCombatState::kMoveToCover);
    }
  } else if (controller.m_uChosenCoverPoint != kBHControllerNone) {
    TakeOfferedPoint(&controller.m_uChosenCoverPoint);
    controller.m_uChosenCoverPoint = kBHControllerNone;
    return;
  }
  // PickCoverNear stands last because it starts the move itself. The state test keeps it from
  // replacing an advance begun above, and the flag test leaves flanking and advancing soldiers
  // without a search. An empty zone sends even those into the fall-back.
  if (ZoneCoverPoints(scene, nullptr).empty() ||
      ((controller.m_uFlags & (kBHControllerFlanking | kBHControllerAdvancing)) == 0 &&
       m_eState == BH_CoverCombatState::kChoose && !PickCoverNear(scene))) {
    SwitchToState(BH_CoverCombatState::kFallBack);
    return;
  }
  controller.m_bWalk = false;
  controller.m_bHoldFire = false;
  m_pxAgent->AimAtTarget();
}

void BH_Behaviour_CoverCombat::MoveToCoverUpdate(const Scene& scene, float dt) {
  if (HasOverride()) return;
  BH_AIMoveController& controller = Controller();
  if (controller.m_uExternalCoverPoint != kBHControllerNone) {
    m_uCoverPoint = controller.m_uExternalCoverPoint;
    controller.m_uExternalCoverPoint = kBHControllerNone;
    if (const BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(m_uCoverPoint)) {
      controller.SetMoveTarget(point->GetPosition());
      SwitchToState(BH_CoverCombatState::kMoveToCover);
    }
    return;
  }
  // Once set, m_bEnemyClose holds off another fall-back until the target has been more than 20
  // units away: at 21 units, 441 > 400 clears it.
  if (controller.m_bEnemyClose && scene.m_fDistanceSquared > kEngageSquared) controller.m_bEnemyClose = false;
  if (!controller.m_bEnemyClose &&
      BH_CoverCombat_FallsBack(scene.m_fDistanceSquared, kEngageSquared, HasClearShot(),
                               (controller.m_uFlags & kBHControllerRetreating) != 0)) {
    SwitchToState(BH_CoverCombatState::kFallBack);
    return;
  }
  BH_ObjectivePoint* point = BH_ObjectivePoint_Table().Find(m_uCoverPoint);
  // A flanking soldier may go to a point that does not face the target; anyone else gives it up
  // when the target leaves its cone. Losing the occupant mark ends the move in both cases.
  if (point != nullptr && (((controller.m_uFlags & kBHControllerFlanking) == 0 && !FacesTarget(*point, scene.m_xTarget)) ||
                           point->GetOccupant() != Guid())) {
    SwitchToState(BH_CoverCombatState::kChoose);
    return;
  }
  if (controller.m_bBlocked) {
    // A blocked point is listed so that the next search passes over it. When two are already
    // listed, a further block clears the list and he falls back instead of trying yet another.
    if (controller.m_iVisitedCount > 1) {
      controller.ClearVisited();
      SwitchToState(BH_CoverCombatState::kFallBack);
    } else {
      if (m_uCoverPoint != kBHCoverNone) controller.AddVisited(m_uCoverPoint);
      SwitchToState(BH_CoverCombatState::kChoose);
    }
    return;
  }
  // A retreat ends on arrival alone; the nearness tests below belong to moves towards a cover
  // point.
  if ((controller.m_uFlags & kBHControllerRetreating) != 0) {
    if (controller.m_bArrived) {
      controller.m_uFlags &= ~kBHControllerRetreating;
      SwitchToState(BH_CoverCombatState::kChoose);
      return;
    }
  } else if (point != nullptr) {
    Kovan_Vector3 towards = point->GetPosition() - scene.m_xOwner;
    const float distance = towards.Length();
    towards.Normalise();
    const float k = Kovan_Dot(towards, point->GetOrientationMatrix().GetColumn(2));
    // At the approach position the direction to the point runs along its column 2, so k is 1 and
    // the distance 0.5, and he takes cover. The limit of -0.2 accepts directions up to about 101
    // degrees from that column.
    if (k > kReachedCosine) {
      if (distance <= 2.0f) {
        SwitchToState(BH_CoverCombatState::kHoldCover);
        return;
      }
    } else if (distance <= 1.0f) {
      // Reached from the wrong side: listed, let go and chosen again.
      controller.AddVisited(m_uCoverPoint);
      point->SetOccupied(false);
      m_uCoverPoint = kBHCoverNone;
      SwitchToState(BH_CoverCombatState::kChoose);
      return;
    }
  }
  // Reached only while he is still on his way, so the visited list survives just through failures
  // with no unhindered frame between them.
  controller.ClearVisited();
  const float farSquared = m_pxAgent->GetTuning().Get(kFarSquared);
  // Too far off to fight, so aiming is skipped and fire held. For a flanking soldier this starts
  // beyond 75 squared, about 8.7 units, even when the tuned move distance is larger.
  if (((controller.m_uFlags & kBHControllerFlanking) != 0 && scene.m_fDistanceSquared > kFlankHoldSquared) ||
      scene.m_fDistanceSquared > m_pxAgent->GetTuning().Get(kMoveSquared)) {
    controller.m_bWalk = true;
    controller.m_bHoldFire = true;
    controller.m_bFireNow = false;
    return;
  }
  controller.m_bWalk = false;
  m_pxAgent->AimAtTarget();
  if (scene.m_fDistanceSquared > farSquared) controller.m_bHoldFire = true;
  // Tested after the far limit, so a won roll lets him fire even from beyond it. Between near and
  // far without the roll neither test applies, and m_bHoldFire keeps its earlier value.
  if (scene.m_fDistanceSquared < m_pxAgent->GetTuning().Get(kNearSquared) || m_bAdvanceRoll)
    controller.m_bHoldFire = false;
  if (!controller.m_bHoldFire) m_fFireDelay += dt;
  controller.m_bFireNow = m_fFireDelay < kFireWhileMoving;
}

void BH_Behaviour_CoverCombat::HoldCoverUpdate(const Scene& scene) {
  BH_AIMoveController& controller = Controller();
  if (controller.m_bChooseCover) {
    controller.m_uChosenCoverPoint = FindCoverPoint(scene, m_uCoverPoint);
    if (BH_ObjectivePoint* chosen = BH_ObjectivePoint_Table().Find(controller.m_uChosenCoverPoint)) Reserve(chosen);
    controller.m_bChooseCover = false;
  }
  // The child decides how long cover is held. One that could not be created in Enter counts as
  // finished and brings him back to choosing.
  const Zell_Behaviour* child = FindChildByType(kBHBehaviourHoldCover, false);
  if (m_uCoverPoint == kBHCoverNone || child == nullptr || child->HasFlags(kZellBehaviourFinished)) {
    SwitchToState(BH_CoverCombatState::kChoose);
    return;
  }
  // The target is not yet reported reachable: an asked-for advance is dropped.
  controller.m_uFlags &= ~kBHControllerAdvanceRequest;
}

void BH_Behaviour_CoverCombat::FallBackUpdate(const Scene& scene, float dt) {
  BH_AIMoveController& controller = Controller();
  if (scene.m_fDistanceSquared > kFallBackSquared || !HasClearShot()) {
    // Enter sets this to 2 plus the port's Unit(). A target that comes back into range and sight
    // pauses the countdown here and does not restart it.
    if (m_fFallBackTimer >= 0.0f) {
      m_fFallBackTimer -= dt;
    } else if (!ZoneCoverPoints(scene, nullptr).empty()) {
      SwitchToState(BH_CoverCombatState::kChoose);
      return;
    }
  }
  controller.m_bHoldFire = false;
  controller.m_bWalk = false;
  m_pxAgent->AimAtTarget();
  if (!controller.m_bEnemyClose) return;
  // A target marked close opens a second way out, which asks for neither distance nor lost sight,
  // only that the timer has run below zero.
  if (m_fFallBackTimer >= 0.0f) {
    m_fFallBackTimer -= dt;
    return;
  }
  controller.m_uFlags &= ~kBHControllerAdvanceRequest;
  SwitchToState(BH_CoverCombatState::kChoose);
}

// The order of the writes is the record format, so a change here needs the same change in Load.
// m_fElapsed is not written, and Load leaves it as it is.
void BH_Behaviour_CoverCombat::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kCombatRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(static_cast<uint32_t>(m_eState)).WriteUInt32(m_uSearchCount);
  for (bool flag : m_abSearchFlags) stream.WriteBool(flag);
  stream.WriteBool(m_bAdvanceRoll).WriteUInt32(m_uCoverPoint).WriteUInt32(m_uPreviousCoverPoint);
  stream.WriteUInt32(m_uFlankPoint).WriteFloat(m_fRangeHoldTime).WriteUInt32(m_uRangeBand).WriteFloat(m_fNodeDistance);
  stream.WriteBool(m_bLeftPointFlag).WriteFloat(m_xApproach.x).WriteFloat(m_xApproach.y).WriteFloat(m_xApproach.z);
  stream.WriteFloat(m_fFallBackTimer).WriteFloat(m_fFireDelay);
}

void BH_Behaviour_CoverCombat::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  m_pxAgent = static_cast<BH_AIAgent_Human*>(GetOwner());
  // The fields go into a temporary and are copied over only after the whole record has been read,
  // so a short one cannot leave this object half loaded. The base record has already gone straight
  // into this object, which is why a refusal also resets the flags.
  BH_Behaviour_CoverCombat read(m_pxAgent);
  uint32_t state = 0;
  stream.ReadUInt32(state).ReadUInt32(read.m_uSearchCount);
  for (bool& flag : read.m_abSearchFlags) stream.ReadBool(flag);
  stream.ReadBool(read.m_bAdvanceRoll).ReadUInt32(read.m_uCoverPoint).ReadUInt32(read.m_uPreviousCoverPoint);
  stream.ReadUInt32(read.m_uFlankPoint).ReadFloat(read.m_fRangeHoldTime).ReadUInt32(read.m_uRangeBand);
  stream.ReadFloat(read.m_fNodeDistance).ReadBool(read.m_bLeftPointFlag);
  stream.ReadFloat(read.m_xApproach.x).ReadFloat(read.m_xApproach.y).ReadFloat(read.m_xApproach.z);
  stream.ReadFloat(read.m_fFallBackTimer).ReadFloat(read.m_fFireDelay);
  // A state of 0 or 5 would match no case in PerFrameUpdate and leave him doing nothing, so it is
  // refused like a short record.
  if (stream.IsInError() || state < 1 || state > 4) {
    std::fprintf(stderr, "ai: cover-combat record ends early or names no state, refused\n");
    SetFlags(0);
    return;
  }
  m_eState = static_cast<BH_CoverCombatState>(state);
  m_uSearchCount = read.m_uSearchCount;
  std::copy(std::begin(read.m_abSearchFlags), std::end(read.m_abSearchFlags), std::begin(m_abSearchFlags));
  m_bAdvanceRoll = read.m_bAdvanceRoll;
  m_uCoverPoint = read.m_uCoverPoint;
  m_uPreviousCoverPoint = read.m_uPreviousCoverPoint;
  m_uFlankPoint = read.m_uFlankPoint;
  m_fRangeHoldTime = read.m_fRangeHoldTime;
  m_uRangeBand = read.m_uRangeBand;
  m_fNodeDistance = read.m_fNodeDistance;
  m_bLeftPointFlag = read.m_bLeftPointFlag;
  m_xApproach = read.m_xApproach;
  m_fFallBackTimer = read.m_fFallBackTimer;
  m_fFireDelay = read.m_fFireDelay;
}
