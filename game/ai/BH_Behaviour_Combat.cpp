/*
 * Runs a soldier's fight as a small mode machine on top of two lasting children. Each frame
 * PerFrameUpdate engages the target, puts a character who has gone down into his own mode or else
 * steps the present one, and last looks for grenades. In the deciding mode, the facts gathered
 * from squad, orders and perception go to BH_Combat_Decide, and SwitchMode swaps the routine child
 * to match the answer. The mode and the routine child change together, so new code should set a
 * mode through SwitchMode.
 */
#include "game/ai/BH_Behaviour_Combat.h"

#include <cmath>
#include <cstdio>

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIAgentKinds.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_AIOrderRecord.h"
#include "game/ai/BH_BehaviourChanges.h"
#include "game/ai/BH_Behaviour_Shoot.h"
#include "game/ai/BH_Behaviour_SquadFight.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_ThrownObject.h"

namespace {

constexpr uint32_t kNoSquad = 999;
// The thrown kind a soldier calls out, and his line for it.
constexpr uint32_t kWarnedGrenadeKind = 0x1CAC5928;
constexpr int32_t kSayIncomingGrenade = 9;

BH_CombatSquadKind SquadKind(uint32_t squadId, const BH_SquadFightSquad& squad) {
  // Tested first, because a soldier without a squad also arrives here with a default squad record.
  if (squadId == kNoSquad) return BH_CombatSquadKind::kNone;
  if (!squad.m_bExists) return BH_CombatSquadKind::kMissingOrInactive;
  return squad.m_bPlayerSquad ? BH_CombatSquadKind::kPlayers : BH_CombatSquadKind::kOther;
}

}  // namespace

BH_CombatFacts BH_Combat_GatherFacts(BH_AIAgent_Human& soldier) {
  BH_SquadFightView& view = BH_SquadFightView_Get();
  const uint32_t squadId = view.GetSquadId(soldier.GetOwnerId());
  const BH_SquadFightSquad squad = squadId != kNoSquad ? view.GetSquad(squadId) : BH_SquadFightSquad{};
  BH_CombatFacts facts;
  facts.m_eSquad = SquadKind(squadId, squad);
  // Existence is tested too, so a leader id in the record of a missing squad does not count.
  facts.m_bLeader = squad.m_bExists && squad.m_uLeader == soldier.GetOwnerId();
  facts.m_uSquadFlags = squad.m_uFlags;
  if (squad.m_bHasOrder) facts.m_xSquadOrder = BH_CombatOrderFacts{squad.m_uOrderKind, squad.m_uOrderPending};
  // A soldier's own order has no pending count to read, so it is given as 1.
  if (const BH_AIOrderRecord* own = soldier.GetOrder()) facts.m_xOwnOrder = BH_CombatOrderFacts{own->GetKind(), 1};
  facts.m_bHasTarget = soldier.GetTargetId() != kBHNoTarget;
  facts.m_bHasFocus = soldier.GetPerception().m_xFocus.m_uSourceId != kZellNoEntity;
  facts.m_iAlertLevel = soldier.GetPerception().m_iAlertLevel;
  return facts;
}

int32_t BH_Combat_ModeChild(int32_t mode) {
  switch (mode) {
    case kBHCombatSquadOrder:
      return kBHBehaviourSquadOrder;
    case kBHCombatSquadMember:
      return kBHBehaviourSquadMember;
    case kBHCombatSquadLeader:
      return kBHBehaviourSquadLeader;
    case kBHCombatIncapacitated:
      return kBHBehaviourIncapacitated;
    default:
      return -1;
  }
}

BH_AIAgent_Human* BH_Behaviour_Combat::Soldier() const {
  auto* agent = static_cast<BH_AIAgent*>(GetOwner());
  // The static cast checks nothing, so the agent's kind is tested first; other kinds give null.
  return agent->GetAgentKind() == kBHAgentKindHuman ? static_cast<BH_AIAgent_Human*>(agent) : nullptr;
}

void BH_Behaviour_Combat::EnsureChildren() {
  auto& agent = static_cast<BH_AIAgent&>(*GetOwner());
  // Made only when absent, so Start and Load can both call this without doubling the movement
  // child.
  if (FindChildByType(kBHBehaviourNavigate, false) == nullptr &&
      CreateChild(kBHBehaviourNavigate, nullptr, true) == nullptr)
    std::fprintf(stderr, "ai: %u combat could not make its movement child\n", agent.GetOwnerId());
  BH_Behaviour_Shoot_Ensure(*this, agent);
}

bool BH_Behaviour_Combat::Start() {
  const bool started = Zell_Behaviour::Start();
  BH_AIMoveController& controller = static_cast<BH_AIAgent&>(*GetOwner()).GetController();
  m_bSavedBodyInterest = controller.m_bBodyInterest;
  controller.m_bBodyInterest = false;
  EnsureChildren();
  return started;
}

void BH_Behaviour_Combat::Stop() {
  DestroyChildren();
  auto& agent = static_cast<BH_AIAgent&>(*GetOwner());
  agent.GetController().m_bBodyInterest = m_bSavedBodyInterest;
  agent.GetController().m_bShootingPresent = false;
  // The routine went with the other children, so the mode returns to deciding and the next start
  // chooses afresh.
  m_iMode = kBHCombatDecide;
  Zell_Behaviour::Stop();
}

void BH_Behaviour_Combat::Load(Kovan_Stream& stream) {
  Zell_Behaviour::Load(stream);
  m_xGrenadeWarning.Reset();
  if (HasFlags(kZellBehaviourActive)) EnsureChildren();
}

void BH_Behaviour_Combat::SwitchMode(int32_t mode) {
  const uint32_t id = GetOwner()->GetOwnerId();
  BH_Behaviour_PrintChange(*this, m_iMode, mode);
  if (const int32_t leaving = BH_Combat_ModeChild(m_iMode); leaving >= 0) RemoveChildByType(leaving, true, false);
  m_iMode = mode;
  const int32_t entering = BH_Combat_ModeChild(mode);
  if (entering < 0) return;
  // A leftover child of the same type goes first, so the routine starts fresh and RoutineEnded
  // cannot find an old finished one.
  RemoveChildByType(entering, true, false);
  // The mode stays set even when no child is made. For the squad modes, RoutineEnded then finds
  // none on the next frame and sends the soldier back to deciding.
  if (CreateChild(entering, nullptr, true) == nullptr)
    std::fprintf(stderr, "ai: %u combat could not make routine %d\n", id, entering);
}

// The first grenade of the warned kind lying 1 to 10 m away in plain sight.
bool BH_Behaviour_Combat::SeesGrenade(const Kovan_Vector3& eye) const {
  for (const BH_ThrownObject* thrown : BH_ThrownObject_All()) {
    const BH_ThrownObjectTemplate* kind = thrown->GetTemplate();
    if (kind == nullptr || kind->m_uHash != kWarnedGrenadeKind) continue;
    const Kovan_Vector3 towards = thrown->GetPosition() - eye;
    const float squared = towards.LengthSquared();
    if (!BH_GrenadeWarning::InRange(squared)) continue;
    const float distance = std::sqrt(squared);
    // The range test above keeps the distance from being zero here. For an offset of (3, 0, 4) the
    // squared length is 25, the distance 5 and the direction (0.6, 0, 0.8), so the ray ends at the
    // grenade.
    const Kovan_Collision_Ray ray(eye, (1.0f / distance) * towards, GetOwner()->GetOwnerId(), distance);
    const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
    return hit == nullptr || hit->m_bHitEnvironment == 0;
  }
  return false;
}

void BH_Behaviour_Combat::WarnOfGrenades(BH_Human& human, float dt) {
  if (m_xGrenadeWarning.Update(dt, SeesGrenade(human.GetPosition()))) human.Say(kSayIncomingGrenade);
}

bool BH_Behaviour_Combat::RoutineEnded() const {
  const Zell_Behaviour* routine = FindChildByType(BH_Combat_ModeChild(m_iMode), false);
  return routine == nullptr || routine->HasFlags(kZellBehaviourFinished);
}

void BH_Behaviour_Combat::Decide() {
  // Without an answer the mode stays at deciding and the question is put again next frame.
  // Soldier() may be dereferenced because PerFrameUpdate has already returned for other agents.
  if (std::optional<int32_t> mode = BH_Combat_Decide(BH_Combat_GatherFacts(*Soldier()))) SwitchMode(*mode);
}

void BH_Behaviour_Combat::PerFrameUpdate(float dt) {
  auto& agent = static_cast<BH_AIAgent&>(*GetOwner());
  BH_Behaviour_Shoot_EngageTarget(agent);
  if (Soldier() == nullptr) return;
  agent.GetController().m_bStopOnArrival = true;
  BH_Human* human = BH_ServerHuman_Find(agent.GetOwnerId());
  // The mode test keeps the routine from being rebuilt on every frame he is down. StepMode has no
  // case for this mode, so no step leads out of it.
  if (human != nullptr && human->IsIncapacitated() && m_iMode != kBHCombatIncapacitated) {
    SwitchMode(kBHCombatIncapacitated);
  } else {
    StepMode();
  }
  if (human != nullptr) WarnOfGrenades(*human, dt);
}

void BH_Behaviour_Combat::StepMode() {
  switch (m_iMode) {
    case kBHCombatDecide:
      Decide();
      break;
    case kBHCombatSquadOrder:
    case kBHCombatSquadMember:
    case kBHCombatSquadLeader:
      // This only returns to deciding; the next routine is chosen a frame later.
      if (RoutineEnded()) SwitchMode(kBHCombatDecide);
      break;
    default:
      break;
  }
}
