/*
 * Keeps a soldier at his ordered cover point with a two-state machine driven by TimedUpdate, which
 * deals first with a soldier who has left cover, then with a running give-up countdown, and only
 * then looks the point up and hands it to Settle or Fight. The controller's fields carry the
 * traffic in and out: m_bInCover is written here, m_bLeftCover is consumed here, and leaving is
 * asked for by raising kBHControllerLeaveCover. Finish only sets a flag on the behaviour, so code
 * after a call to it still runs unless the caller returns.
 */
#include "game/ai/BH_Behaviour_HoldCover.h"

#include <cstdio>

#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_Behaviour_FightFromCover.h"
#include "game/objects/BH_ObjectivePoint.h"

namespace {

constexpr int32_t kRecordVersion = 1;
// Both limits are compared with a squared length, so no root is needed: 9 stands for 3 m and 2500
// for 50 m.
constexpr float kTooCloseSquared = 9.0f;
constexpr float kTooFarSquared = 2500.0f;

}  // namespace

BH_Behaviour_HoldCover::BH_Behaviour_HoldCover(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourHoldCover, agent), m_pxAgent(agent) {}

bool BH_Behaviour_HoldCover::Start() {
  const bool started = Zell_Behaviour::Start();
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_bInCover = false;
  controller.m_bStopRequest = true;
  return started;
}

void BH_Behaviour_HoldCover::Stop() {
  Zell_Behaviour::Stop();
  DestroyChildren();
  if (m_pxAgent->IsActive()) m_pxAgent->GetController().m_bInCover = false;
}

bool BH_Behaviour_HoldCover::HandleMessage(const Kovan_Message* message) {
  return message != nullptr && message->m_uId == kKovanMsgMovesEnded;
}

void BH_Behaviour_HoldCover::Finish() { SetFlags(GetFlags() | kZellBehaviourFinished); }

// A true result also proves that the cover fighter port exists, which is why Settle can use the
// port afterwards without testing it again.
bool BH_Behaviour_HoldCover::TargetPosition(Kovan_Vector3* out) const {
  BH_CoverFighterPort* port = BH_CoverFighterPort_Get();
  const uint32_t target = m_pxAgent->GetTargetId();
  Kovan_Matrix33 ignored;
  return port != nullptr && target != kBHNoTarget && port->GetPose(target, out, &ignored);
}

void BH_Behaviour_HoldCover::SwitchToState(BH_HoldCoverState state) {
  m_eState = state;
  m_pxAgent->GetController().m_bInCover = true;
  if (state != BH_HoldCoverState::kFight) return;
  // The old child goes before a new one is made: a finished child left from an earlier round would
  // make the next Fight call end the behaviour at once. Switching to kSettle leaves the child in
  // place until this point.
  RemoveChildByType(kBHBehaviourFightFromCover, true, false);
  CreateChild(kBHBehaviourFightFromCover, nullptr, true);
}

void BH_Behaviour_HoldCover::TimedUpdate(float dt) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  // This test has to stay ahead of the give-up branch, which returns: otherwise the departure that
  // branch asks for would go unnoticed. Clearing the flag makes one departure count once.
  if (controller.m_bLeftCover) {
    controller.m_bLeftCover = false;
    Finish();
    return;
  }
  if (m_bGiveUp) {
    m_fGiveUpTimer -= dt;
    // From 10 s with a dt of 0.5, twenty updates bring the timer to exactly 0 and the twenty-first
    // raises the flag. The timer is not rewound, so later updates raise it again until
    // m_bLeftCover is seen.
    if (m_fGiveUpTimer < 0.0f) controller.m_uFlags |= kBHControllerLeaveCover;
    return;
  }
  const BH_ObjectivePoint* point = controller.m_uOrderedCoverPoint != kBHControllerNone
                                       ? BH_ObjectivePoint_Table().Find(controller.m_uOrderedCoverPoint)
                                       : nullptr;
  m_eState == BH_HoldCoverState::kSettle ? Settle(point) : Fight(point);
}

void BH_Behaviour_HoldCover::Settle(const BH_ObjectivePoint* point) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_bInCover = false;
  if (point != nullptr && !controller.m_bEnemyClose) {
    if (controller.m_bCombatLink) {
      SwitchToState(BH_HoldCoverState::kFight);
      return;
    }
    if (m_pxAgent->GetTargetId() != kBHNoTarget) {
      Kovan_Vector3 target;
      // A target whose pose is unknown does not end the behaviour: he stays in kSettle and asks
      // again on the next update.
      if (!TargetPosition(&target)) return;
      Kovan_Vector3 owner;
      Kovan_Matrix33 ignored;
      BH_CoverFighterPort_Get()->GetPose(m_pxAgent->GetOwnerId(), &owner, &ignored);
      const float d2 = (target - owner).LengthSquared();
      // Giving up does not cut this pass short. At 60 m d2 is 3600, above 2500, so the flag is
      // set; a target inside the cone still takes him into kFight, and from the next update on
      // only the countdown runs. Outside the cone, Finish below ends the behaviour without a
      // countdown.
      if (d2 < kTooCloseSquared || d2 > kTooFarSquared) m_bGiveUp = true;
      if (point->IsInFacingCone(target)) {
        m_pxAgent->AimAtTarget();
        SwitchToState(BH_HoldCoverState::kFight);
        return;
      }
    }
  }
  Finish();
}

void BH_Behaviour_HoldCover::Fight(const BH_ObjectivePoint* point) {
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.m_bInCover = true;
  if (point == nullptr) {
    Finish();
    return;
  }
  const Zell_Behaviour* child = FindChildByType(kBHBehaviourFightFromCover, false);
  if (child != nullptr && child->HasFlags(kZellBehaviourFinished)) {
    Finish();
    return;
  }
  // A combat link skips the target and cone tests below, so the fight goes on even with no target
  // of his own.
  if (controller.m_bCombatLink) return;
  if (m_pxAgent->GetTargetId() == kBHNoTarget) {
    SwitchToState(BH_HoldCoverState::kSettle);
    return;
  }
  Kovan_Vector3 target;
  if (!TargetPosition(&target)) return;
  if (!point->IsInFacingCone(target)) controller.m_uFlags |= kBHControllerLeaveCover;
}

void BH_Behaviour_HoldCover::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteUInt32(static_cast<uint32_t>(m_eState)).WriteFloat(m_fGiveUpTimer).WriteBool(m_bGiveUp);
}

void BH_Behaviour_HoldCover::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  uint32_t state = 0;
  float timer = 0.0f;
  bool giveUp = false;
  stream.ReadUInt32(state).ReadFloat(timer).ReadBool(giveUp);
  m_pxAgent = static_cast<BH_AIAgent_Human*>(GetOwner());
  // The fields are read into locals and stored only after this test, so a refused record cannot
  // leave a half-loaded mix. A state of 0 or 3, for instance, is refused.
  if (stream.IsInError() || (state != 1 && state != 2)) {
    std::fprintf(stderr, "ai: hold-cover record ends early or names no state, refused\n");
    SetFlags(0);
    return;
  }
  m_eState = static_cast<BH_HoldCoverState>(state);
  m_fGiveUpTimer = timer;
  m_bGiveUp = giveUp;
}
