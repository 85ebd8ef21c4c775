/*
 * Takes a soldier from an order to a manned gun as a state machine that runs one step per frame:
 * find the stand, walk, take the gun, man it, leave. The walk is steered through the agent's move
 * controller, which the navigate child reads and answers with its arrived flag; the manning is
 * left to the use child, whose finished flag is polled. SetOrder has to name a gun that can be
 * found, or the frame update does nothing.
 */
#include "game/ai/BH_Behaviour_MountSentryGun.h"

#include <cstdio>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_AINavigateSteering.h"
#include "game/ai/BH_BehaviourChildren.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_SentryGun.h"
#include "game/ai/BH_SentryGunModel.h"

namespace {

constexpr int32_t kMountRecordVersion = 1;
// The body's motion type while the soldier moves on his own again.
constexpr int32_t kFreeMotion = 1;

uint32_t StandMarker() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("characterstart");
  return hash;
}

}  // namespace

BH_Behaviour_MountSentryGun::BH_Behaviour_MountSentryGun(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourMountSentryGun, agent), m_pxAgent(agent) {}

void BH_Behaviour_MountSentryGun::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kMountRecordVersion);
  Zell_Behaviour::Save(stream);
  // The order of these words is the order Load reads them in; a new word needs a higher version
  // and a matching test there.
  stream.WriteUInt32(m_uGun).WriteInt32(m_iSpareWord).WriteInt32(static_cast<int32_t>(m_eState));
  stream.WriteInt32(m_bLeaveWhenEmpty ? 1 : 0);
}

void BH_Behaviour_MountSentryGun::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  // The words are read into locals first, so a refused record leaves the order and state as they
  // were, although the base record has already been loaded.
  uint32_t gun = kBHSentryNoUser;
  int32_t spare = -1;
  int32_t state = 0;
  int32_t leave = 0;
  stream.ReadUInt32(gun).ReadInt32(spare).ReadInt32(state);
  if (version > 0) stream.ReadInt32(leave);
  // The states run from 0 to kLeave (4), so a stored 5 or -1 fails the behaviour instead of being
  // cast to a state the switch doesn't know.
  if (stream.IsInError() || state < 0 || state > static_cast<int32_t>(BH_MountState::kLeave)) {
    m_uFlags |= kZellBehaviourFailed;
    return;
  }
  m_uGun = gun;
  m_iSpareWord = spare;
  m_eState = static_cast<BH_MountState>(state);
  if (version > 0) m_bLeaveWhenEmpty = leave != 0;
}

bool BH_Behaviour_MountSentryGun::Start() {
  Zell_Behaviour::Start();
  // Starting puts the state back to kFindStand, so a loaded state lasts only if Load comes after
  // Start.
  m_eState = BH_MountState::kFindStand;
  CreateChild(kBHBehaviourSearch, nullptr, true);
  return true;
}

// The active flag goes too: the agent keeps calling the frame update of a stopped mount.
void BH_Behaviour_MountSentryGun::Stop() {
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  if (owner != nullptr && owner->GetBody() != nullptr) owner->GetBody()->SetMotionType(kFreeMotion);
  BH_Behaviour_RemoveAllChildren(*this);
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_MountSentryGun::Finish() { m_uFlags |= kZellBehaviourFinished; }

void BH_Behaviour_MountSentryGun::PerFrameUpdate(float dt) {
  (void)dt;
  // The gun is looked up anew each frame, and the state handlers rely on it: FindStand and Walk
  // use the found gun without a null test of their own.
  if (!IsRunning() || HasFlags(kZellBehaviourFinished) || BH_SentryGun_Find(m_uGun) == nullptr) return;
  switch (m_eState) {
    case BH_MountState::kFindStand:
      return FindStand();
    case BH_MountState::kWalk:
      return Walk();
    case BH_MountState::kTakeGun:
      return TakeGun();
    case BH_MountState::kMan:
      return Man();
    case BH_MountState::kLeave:
      if (BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId())) owner->LeaveSentryGun();
      return Finish();
  }
}

// The standing point is a marker of the gun's model, which its client twin carries.
void BH_Behaviour_MountSentryGun::FindStand() {
  Kovan_Vector3 stand;
  if (!BH_SentryGunModel_FindMarker(m_uGun, StandMarker(), &stand, nullptr)) {
    std::printf("ai: %u finds no standing point at sentry gun %u\n", m_pxAgent->GetOwnerId(), m_uGun);
    std::fflush(stdout);
    return Finish();
  }
  if (FindChildByType(kBHBehaviourNavigate, false) == nullptr) CreateChild(kBHBehaviourNavigate, nullptr, true);
  // The navigate child's Start sets the medium gait, so the fast gait is written after the child
  // is made. The radius of 0.5 falls in the range where Navigate's IsArrived uses its fixed limit,
  // a squared distance below 0.5.
  BH_AIMoveController& controller = m_pxAgent->GetController();
  controller.SetMoveTarget(stand);
  controller.m_fArrivalRadius = kBHMountArrivalRadius;
  controller.m_bMoveOption = false;
  controller.m_iGait = kBHGaitFast;
  m_eState = BH_MountState::kWalk;
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  if (owner != nullptr) m_pxAgent->GetChannels().SetDesiredAim(BH_SentryGun_Find(m_uGun)->GetPosition() - owner->GetPosition());
}

void BH_Behaviour_MountSentryGun::Walk() {
  BH_SentryGun* gun = BH_SentryGun_Find(m_uGun);
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  // Compared in squares and measured to the gun, not to the standing point: at 0.9 m, 0.81 is
  // within 1.0. It comes before the arrival test so that the arriving frame is covered too.
  if (owner != nullptr && (owner->GetPosition() - gun->GetPosition()).LengthSquared() <= kBHMountNoCollisionsSquared)
    gun->SetNoCollisions(true);
  BH_AIMoveController& controller = m_pxAgent->GetController();
  if (!controller.m_bArrived) return;
  RemoveChildByType(kBHBehaviourNavigate, true, false);
  // He faces the way the gun points: a point ahead of it along its forward axis.
  controller.SetFacePosition(gun->GetPosition() + gun->GetOrientation().GetColumn(2));
  controller.m_bStopRequest = true;
  m_eState = BH_MountState::kTakeGun;
}

void BH_Behaviour_MountSentryGun::TakeGun() {
  BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  // A refused gun ends the mount here, without passing through kLeave, since there is nothing to
  // let go.
  if (owner == nullptr || !owner->UseSentryGun(m_uGun)) return Finish();
  m_eState = BH_MountState::kMan;
}

void BH_Behaviour_MountSentryGun::Man() {
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  // He has already lost the gun, so the mount finishes directly and LeaveSentryGun isn't called.
  if (owner == nullptr || owner->GetLinkedActor() == kBHSentryNoUser) {
    RemoveChildByType(kBHBehaviourUseSentryGun, true, false);
    return Finish();
  }
  auto* use = static_cast<BH_Behaviour_UseSentryGun*>(FindChildByType(kBHBehaviourUseSentryGun, false));
  if (use == nullptr) {
    use = static_cast<BH_Behaviour_UseSentryGun*>(CreateChild(kBHBehaviourUseSentryGun, nullptr, true));
    // A child that could not be made is tried again next frame, because the state stays kMan. A
    // new child gets its gun here and is first polled a frame later.
    if (use == nullptr) return;
    use->SetWatching(m_bLeaveWhenEmpty);
    use->SetGun(m_uGun);
    return;
  }
  if (!use->HasFlags(kZellBehaviourFinished)) return;
  RemoveChildByType(kBHBehaviourUseSentryGun, true, false);
  m_eState = BH_MountState::kLeave;
}
