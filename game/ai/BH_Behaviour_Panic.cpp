/*
 * Runs a panicking soldier through two states, cowering and firing back, with an update that first
 * tests whether the panic is over and then serves the current state. A fresh threat record in his
 * perception memory takes him from cowering to firing back, and losing it takes him back. Both
 * changes go through the enter methods, which set alertness, hold fire and the shooting child
 * together, so these stay in step with the state. Start borrows the controller's body interest and
 * Stop gives it back.
 */
#include "game/ai/BH_Behaviour_Panic.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/moves/Kovan_Move.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_Behaviour_Incapacitated.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_StanceGraph.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/characters/moves/BH_ReactionMoves.h"
#include "game/items/BH_Weapon.h"
#include "game/objects/BH_Squad.h"

namespace {

constexpr int32_t kRecordVersion = 1;
constexpr int32_t kWeaponSecondRange = 1;

// An age of exactly 3 s still counts; a record without a source does not, whatever its age.
bool IsFresh(const Zell_Stimulus& record) {
  return record.m_uSourceId != kZellNoEntity && record.m_fAge <= kBHPanicFreshSeconds;
}

}  // namespace

// A zero length returns early because the scaling divides by it. With the origin at (0, 1, 0), a
// threat at (3, 1, 4) and a second range of 30, length is 5 and reach is max(5, 25) = 25, so the
// aim is (15, 1, 20). The height is overwritten last, after the scaling has stretched it.
Kovan_Vector3 BH_Panic_AimPoint(const Kovan_Vector3& origin, const Kovan_Vector3& threat, float secondRange) {
  const Kovan_Vector3 line = threat - origin;
  const float length = line.Length();
  if (length <= 0.0f) return threat;
  const float reach = std::max(length, secondRange - kBHPanicRangeMargin);
  Kovan_Vector3 aim = origin + line * (reach / length);
  aim.y = origin.y;
  return aim;
}

BH_Behaviour_Panic::BH_Behaviour_Panic(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourPanic, agent), m_pxAgent(agent) {}

// The body interest is read before it is switched off, since Stop restores the saved value. A
// state already at cower skips the entry.
bool BH_Behaviour_Panic::Start() {
  Zell_Behaviour::Start();
  BH_AIMoveController& controller = m_pxAgent->GetController();
  m_bSavedBodyInterest = controller.m_bBodyInterest;
  controller.m_bBodyInterest = false;
  m_pxAgent->GetPerception().m_iAlertLevel = kBHAlertSearching;
  m_pxAgent->GetPerception().m_fRefreshTime = 0.0f;
  if (m_eState != BH_PanicState::kCower) EnterCower();
  return true;
}

void BH_Behaviour_Panic::Stop() {
  SetFireAtPosition(false, {});
  m_pxAgent->GetController().m_bBodyInterest = m_bSavedBodyInterest;
  DestroyChildren();
  // The pointer refers to one of the children just destroyed, so it is cleared with them.
  m_pxShoot = nullptr;
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_Panic::SetFireAtPosition(bool on, const Kovan_Vector3& point) {
  m_bFireAtPosition = on;
  m_xFirePosition = point;
}

// A target needs both an id on the agent and a fresh record; a stale one falls through to the
// focus. The result points into the perception memory, so use it within the frame and do not keep
// it.
const Zell_Stimulus* BH_Behaviour_Panic::FreshThreat() const {
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  if (m_pxAgent->GetTargetId() != kBHNoTarget && IsFresh(memory.m_xCurrentTarget)) return &memory.m_xCurrentTarget;
  if (IsFresh(memory.m_xFocus)) return &memory.m_xFocus;
  return nullptr;
}

void BH_Behaviour_Panic::StopCurrentMove(const BH_Human& human) const {
  if (human.IsSilenced()) return;
  if (BH_MotionController* moves = BH_Behaviour_ClientMoves(human.GetGuid())) moves->StopCurrentMove(true, false);
}

// The current move is stopped first and the panic move requested last, so that the stop hits what
// played before and not the panic move. Without a human the controller, route and shooting child
// are still reset.
void BH_Behaviour_Panic::EnterCower() {
  m_eState = BH_PanicState::kCower;
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  if (human != nullptr) StopCurrentMove(*human);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_bStopRequest = controller.m_bHoldFire = true;
  if (human != nullptr) {
    if (human->IsAlert()) human->SetAlert(false);
    human->SetVelocity({});
    human->SetAngularVelocity({});
  }
  m_pxAgent->GetRoute().Release();
  if (human != nullptr && human->GetStanceGraph() != nullptr) human->GetStanceGraph()->RequestStance(kBHStanceIdle);
  SetFireAtPosition(false, {});
  RemoveChildByType(kBHBehaviourShoot, true, false);
  m_pxShoot = nullptr;
  BH_Behaviour_RequestStagedMove(human, kBHMovePanic);
}

void BH_Behaviour_Panic::EnterFightBack() {
  m_eState = BH_PanicState::kFightBack;
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  if (human != nullptr && !human->IsAlert()) human->SetAlert(true);
  m_pxAgent->GetController().m_bHoldFire = false;
  // A shooting child that is already there is reused, so entering again does not add a second one.
  m_pxShoot = FindChildByType(kBHBehaviourShoot, false);
  if (m_pxShoot == nullptr) {
    m_pxShoot = CreateChild(kBHBehaviourShoot, nullptr, true);
    if (m_pxShoot == nullptr)
      std::fprintf(stderr, "ai: panic of %u fires without a shooting child (none made)\n", m_pxAgent->GetOwnerId());
  }
}

bool BH_Behaviour_Panic::HasOrders(const BH_Human& human) const {
  const BH_AIOrderRecord* order = m_pxAgent->GetOrder();
  if (order != nullptr && order->GetCount() > 0) return true;
  const BH_Squad* squad = BH_Squad_Find(human.GetSquad());
  return squad != nullptr && squad->GetCurrentOrder().has_value();
}

// The null test comes first because the later tests read the human and the controller.
bool BH_Behaviour_Panic::ShouldEnd(const BH_Human* human) const {
  if (human == nullptr || !m_pxAgent->HasComponents()) return true;
  const bool requested = (m_pxAgent->GetController().m_uFlags & kBHControllerSpecial) != 0;
  return human->IsSilenced() || !requested || human->GetHealth() <= 0.0f;
}

void BH_Behaviour_Panic::PerFrameUpdate(float) {
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  if (ShouldEnd(human)) {
    m_uFlags |= kZellBehaviourFinished;
    return;
  }
  // An order sets the finished flag but does not return: the state is still served in this frame.
  if (HasOrders(*human)) m_uFlags |= kZellBehaviourFinished;
  if (m_eState == BH_PanicState::kFightBack) return FightBack(*human);
  if (FreshThreat() != nullptr) {
    StopCurrentMove(*human);
    return EnterFightBack();
  }
  KeepPanicMoveGoing();
}

// The panic move plays on: requested when nothing plays, else linked after what plays.
void BH_Behaviour_Panic::KeepPanicMoveGoing() const {
  BH_MotionController* moves = BH_Behaviour_ClientMoves(m_pxAgent->GetOwnerId());
  if (moves == nullptr) return;
  const Kovan_Move* current = moves->GetCurrentMove();
  if (current == nullptr) return BH_Behaviour_RequestDirectMove(BH_Behaviour_OwnerHuman(*m_pxAgent), kBHMovePanic);
  Kovan_Move* playing = moves->FindMove(current->GetNameHash());
  // The link is added when no automatic follower exists yet, otherwise each frame would add
  // another.
  if (playing != nullptr && playing->FindAutoStartLinkedMove() == nullptr) playing->AddLinkedMove(kBHMovePanic);
}

void BH_Behaviour_Panic::FightBack(const BH_Human& human) {
  BH_Human* owner = BH_Behaviour_OwnerHuman(*m_pxAgent);
  if (owner != nullptr && !owner->IsAlert()) owner->SetAlert(true);
  const Zell_Stimulus* threat = FreshThreat();
  if (threat == nullptr) {
    SetFireAtPosition(false, {});
    m_pxAgent->GetPerception().ForgetAll();
    return EnterCower();
  }
  // A record under 1 s old moves the aim point; from 1 s to 3 s he keeps firing at the last one.
  // At 0.4 s the point follows the threat, at 2.2 s it stays, and at 3.1 s FreshThreat gives null
  // and he cowers. Without a weapon the threat's own position is used, height included.
  if (threat->m_fAge < kBHPanicAimRefreshSeconds) {
    m_xAimPoint = threat->m_xSourcePosition;
    BH_ActorInventory* inventory = human.GetInventory();
    const BH_Weapon* weapon = inventory != nullptr ? inventory->GetSelectedWeapon() : nullptr;
    if (weapon != nullptr)
      m_xAimPoint = BH_Panic_AimPoint(human.GetPosition(), m_xAimPoint, weapon->GetTuning().m_afRange[kWeaponSecondRange]);
  }
  m_pxAgent->SetDesiredAimToward(m_xAimPoint);
  SetFireAtPosition(true, m_xAimPoint);
}

void BH_Behaviour_Panic::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eState)).WriteBool(m_bSavedBodyInterest);
}

// State and body interest are read into locals and copied after the error check, so a refused
// record leaves both members as they were. Version 0 holds no state, so the present one is kept.
void BH_Behaviour_Panic::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  uint32_t state = static_cast<uint32_t>(m_eState);
  bool saved = false;
  if (version == 0) {
    stream.ReadBool(saved);
    Zell_Behaviour::Load(stream);
  } else {
    Zell_Behaviour::Load(stream);
    stream.ReadUInt32(state).ReadBool(saved);
  }
  if (stream.IsInError()) {
    std::fprintf(stderr, "ai: panic record of %u ends early, refused\n", m_pxAgent->GetOwnerId());
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  m_eState = static_cast<BH_PanicState>(state);
  m_bSavedBodyInterest = saved;
}
