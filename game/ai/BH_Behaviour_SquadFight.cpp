/*
 * Runs a soldier's squad-level fight as a small state machine. Update takes a snapshot of his
 * squad through the installed view, finishes the behaviour if his role no longer fits, and
 * otherwise steps between choosing, fighting and searching. Those steps go through SwitchMode,
 * which removes the old mode's child before creating the new one's. CheckFinish only raises the
 * finished flag, so the mode step after it still runs in the same update.
 */
#include "game/ai/BH_Behaviour_SquadFight.h"

#include <cstdio>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_BehaviourChanges.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/flow/BH_GameSetup.h"
#include "game/objects/BH_Squad.h"

namespace {

constexpr int32_t kSquadFightVersion = 1;
constexpr uint32_t kNone = 999;
// Squad flag that lets the squad's order end the fight even while the soldier's alert level is
// above 0.
constexpr uint32_t kOrdersWhileAlert = 0x200;
constexpr uint32_t kOrderKindFight = 4;

// The game's squads: the player's squad is the one that follows him.
class GameView : public BH_SquadFightView {
 public:
  // An id that finds no actor and an actor that is not a human both end as a null cast, so both
  // count as having no squad.
  uint32_t GetSquadId(uint32_t character) override {
    const auto* human = dynamic_cast<const BH_Human*>(BH_ServerActor_Find(character));
    return human != nullptr ? human->GetSquad() : kNone;
  }
  BH_SquadFightSquad GetSquad(uint32_t id) override {
    BH_SquadFightSquad out;
    const BH_Squad* squad = BH_Squad_Find(id);
    if (squad == nullptr) return out;
    out.m_bExists = true;
    out.m_bPlayerSquad = squad->IsFollowing();
    out.m_uLeader = squad->GetLeader();
    // Must come before the leader lookup below: in the player's squad with no named leader, it is
    // then the player's own health that decides m_bLeaderAlive.
    if (out.m_uLeader == kNone && out.m_bPlayerSquad) out.m_uLeader = BH_Game_GetLocalPlayerCharacterId();
    const BH_Actor* leader = BH_ServerActor_Find(out.m_uLeader);
    out.m_bLeaderAlive = leader != nullptr && leader->GetHealth() > 0.0f;
    out.m_bHasOrder = squad->GetCurrentOrder().has_value();
    out.m_uOrderKind = out.m_bHasOrder ? squad->GetCurrentOrder()->m_uMode : 0;
    out.m_uOrderPending = out.m_bHasOrder ? squad->GetCurrentOrder()->m_uFlagB : 1;
    out.m_uFlags = squad->GetSquadFlags();
    return out;
  }
  bool IsHostile(uint32_t soldier, uint32_t other) override {
    const BH_Actor* self = BH_ServerActor_Find(soldier);
    return self != nullptr && self->IsHostileToGuid(other);
  }
};

GameView g_xGameView;
BH_SquadFightView* g_pxView = &g_xGameView;

}  // namespace

// Only the pointer is kept, so an installed view must outlive its use; null puts the game's own
// view back.
void BH_SquadFightView_Install(BH_SquadFightView* view) { g_pxView = view != nullptr ? view : &g_xGameView; }
BH_SquadFightView& BH_SquadFightView_Get() { return *g_pxView; }

BH_Behaviour_SquadFight::BH_Behaviour_SquadFight(int32_t type, BH_AIAgent_Human* agent, bool member)
    : Zell_Behaviour(type, agent), m_pxAgent(agent), m_bMember(member) {
  if (member) m_fLookTimer = Kovan_Random_FloatInRange(4.2f, 4.7f);
}

BH_Behaviour_SquadMember::BH_Behaviour_SquadMember(BH_AIAgent_Human* agent)
    : BH_Behaviour_SquadFight(kBHBehaviourSquadMember, agent, true) {}

BH_Behaviour_SquadLeader::BH_Behaviour_SquadLeader(BH_AIAgent_Human* agent)
    : BH_Behaviour_SquadFight(kBHBehaviourSquadLeader, agent, false) {}

bool BH_Behaviour_SquadFight::Start() { return Zell_Behaviour::Start(); }

void BH_Behaviour_SquadFight::Stop() {
  // Puts the member's aim speed back to 1 on the controller, which is touched only while the agent
  // is active.
  if (m_bMember && m_pxAgent->IsActive()) m_pxAgent->GetController().m_fAimSpeed = 1.0f;
  DestroyChildren();
  Zell_Behaviour::Stop();
}

bool BH_Behaviour_SquadFight::HasTarget() const { return m_pxAgent->GetTargetId() != kBHNoTarget; }
bool BH_Behaviour_SquadFight::HasFocus() const {
  return m_pxAgent->GetPerception().m_xFocus.m_uSourceId != kZellNoEntity;
}

// The two roles are exact opposites. With squad 5 led by soldier 12, soldier 12 fits only the
// leader routine and soldier 13 only the member one; without an existing squad only the leader
// routine fits.
bool BH_Behaviour_SquadFight::FitsSquad(uint32_t squadId, const BH_SquadFightSquad& squad) const {
  const bool leads = squad.m_uLeader == m_pxAgent->GetOwnerId();
  if (m_bMember) return squadId != kNone && squad.m_bExists && !leads;
  return squadId == kNone || !squad.m_bExists || leads;
}

void BH_Behaviour_SquadFight::SwitchMode(BH_SquadFightMode mode) {
  if (m_eMode == BH_SquadFightMode::kFight) RemoveChildByType(kBHBehaviourCoverCombat, true, false);
  if (m_eMode == BH_SquadFightMode::kSearch) RemoveChildByType(kBHBehaviourSearch, true, false);
  BH_Behaviour_PrintChange(*this, static_cast<int32_t>(m_eMode), static_cast<int32_t>(mode));
  m_eMode = mode;
  if (m_bMember) m_pxAgent->GetController().m_bOwnPositionReference = false;
  if (mode == BH_SquadFightMode::kChoose && m_bMember) m_fLookTimer = Kovan_Random_FloatInRange(3.8f, 4.5f);
  if (mode == BH_SquadFightMode::kFight) CreateChild(kBHBehaviourCoverCombat, nullptr, true);
  if (mode == BH_SquadFightMode::kSearch) CreateChild(kBHBehaviourSearch, nullptr, true);
}

// Either order can end the fight. The soldier's own must be of a kind other than 4, with alert
// level 0 and nothing to occupy him; the squad's is looked at only if his own did not finish it.
void BH_Behaviour_SquadFight::CheckFinish(const BH_SquadFightSquad& squad, bool hostile, bool focus) {
  const int32_t alert = m_pxAgent->GetPerception().m_iAlertLevel;
  const BH_AIOrderRecord* own = m_pxAgent->GetOrder();
  const bool calm = alert == 0;
  // Any target keeps a member busy, while a leader is held only by a hostile one; a focus holds
  // both.
  const bool idle = m_bMember ? !HasTarget() && !focus : !hostile && !focus;
  bool finished = own != nullptr && own->GetKind() != kOrderKindFight && calm && idle;
  const bool alertOrders = calm || (squad.m_uFlags & kOrdersWhileAlert) != 0;
  if (!finished && squad.m_bHasOrder && alertOrders) {
    if (m_bMember && squad.m_bPlayerSquad) {
      // In the player's squad, order kinds 0 and 1 keep a member fighting and any other kind
      // releases him, 4 included. Elsewhere only kind 4 holds the soldier.
      finished = !HasTarget() && !focus && squad.m_uOrderKind != 0 && squad.m_uOrderKind != 1;
    } else if (!squad.m_bPlayerSquad || !m_bMember) {
      finished = squad.m_uOrderKind != kOrderKindFight && !hostile && !focus;
    }
  }
  if (finished) SetFlags(GetFlags() | kZellBehaviourFinished);
}

void BH_Behaviour_SquadFight::Update(float dt) {
  (void)dt;
  BH_SquadFightView& view = BH_SquadFightView_Get();
  const uint32_t squadId = view.GetSquadId(m_pxAgent->GetOwnerId());
  const BH_SquadFightSquad squad = squadId != kNone ? view.GetSquad(squadId) : BH_SquadFightSquad{};
  if (!FitsSquad(squadId, squad)) {
    SetFlags(GetFlags() | kZellBehaviourFinished);
    return;
  }
  const bool hostile = HasTarget() && view.IsHostile(m_pxAgent->GetOwnerId(), m_pxAgent->GetTargetId());
  const bool focus = HasFocus();
  // A member whose leader is dead stops here with his mode and child as they are: no finish check
  // and no mode change until the leader lives again or the role check above fails.
  if (m_bMember && (!squad.m_bExists || !squad.m_bLeaderAlive)) return;
  CheckFinish(squad, hostile, focus);
  switch (m_eMode) {
    case BH_SquadFightMode::kChoose:
      // Choosing lasts a single update, since it always leads on to a fight or a search.
      SwitchMode(hostile ? BH_SquadFightMode::kFight : BH_SquadFightMode::kSearch);
      m_pxAgent->AimAtTarget();
      break;
    case BH_SquadFightMode::kFight:
      // The search does not begin here but on the next update, when kChoose finds no hostile
      // target.
      if (!hostile) SwitchMode(BH_SquadFightMode::kChoose);
      break;
    case BH_SquadFightMode::kSearch: {
      const Zell_Behaviour* search = FindChildByType(kBHBehaviourSearch, false);
      // A member breaks off his search at once. A leader with a search child waits until it is
      // finished, passes through kChoose and fights on the update after that.
      if (hostile && (m_bMember || search == nullptr)) {
        SwitchMode(BH_SquadFightMode::kFight);
      } else if (search != nullptr && search->HasFlags(kZellBehaviourFinished)) {
        SwitchMode(BH_SquadFightMode::kChoose);
      }
      break;
    }
  }
}

void BH_Behaviour_SquadFight::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kSquadFightVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eMode));
  // Load reads this float under the same m_bMember test; a mismatch would shift every field after
  // it.
  if (m_bMember) stream.WriteFloat(m_fLookTimer);
  stream.WriteBool(m_bLooking).WriteFloat(m_fLookClock).WriteFloat(m_fLookDuration).WriteBool(m_bLookSide);
  stream.WriteUInt32(m_uLastRouteIndex);
}

void BH_Behaviour_SquadFight::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  m_pxAgent = static_cast<BH_AIAgent_Human*>(GetOwner());
  if (version < 1) return;
  // Values go into locals first, so a refused record leaves the members unchanged. Reading the
  // mode unsigned turns a negative one into a huge number, which the range check below rejects.
  uint32_t mode = 0;
  float timer = m_fLookTimer, clock = 0.0f, duration = 0.0f;
  bool looking = false, side = false;
  uint32_t route = 0;
  stream.ReadUInt32(mode);
  if (m_bMember) stream.ReadFloat(timer);
  stream.ReadBool(looking).ReadFloat(clock).ReadFloat(duration).ReadBool(side).ReadUInt32(route);
  if (stream.IsInError() || mode < 1 || mode > 3) {
    std::fprintf(stderr, "ai: squad fight record ends early or names no mode, refused\n");
    SetFlags(0);
    return;
  }
  m_eMode = static_cast<BH_SquadFightMode>(mode);
  m_fLookTimer = timer;
  m_bLooking = looking;
  m_fLookClock = clock;
  m_fLookDuration = duration;
  m_bLookSide = side;
  m_uLastRouteIndex = route;
  // The cover combat child is replaced by a new one only if the removal reports success.
  if (m_eMode == BH_SquadFightMode::kFight && RemoveChildByType(kBHBehaviourCoverCombat, true, false))
    CreateChild(kBHBehaviourCoverCombat, nullptr, true);
}
