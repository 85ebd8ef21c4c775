/*
 * Turns a gun's flags, its user and two messages into one operating mode, and passes that mode to
 * a child behaviour that does the aiming and firing. Every route (reset, load, message, frame
 * update) ends in SetMode, which creates the child when needed, requests a stance and sets the
 * child's sub-mode. The gun is looked up again by owner id at each use and may be absent, so no
 * pointer to it is kept between calls.
 */
#include "game/ai/BH_Behaviour_SentryControl.h"

#include <cstdio>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_BehaviourChildren.h"
#include "game/ai/BH_Behaviour_SentryGun.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_SentryGun.h"
#include "game/characters/BH_StanceGraph.h"

namespace {

constexpr int32_t kOlderControlRecords = 4096;

}  // namespace

BH_Behaviour_SentryControl::BH_Behaviour_SentryControl(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourSentryControl, agent), m_pxAgent(agent) {}

BH_Behaviour_SentryGun* BH_Behaviour_SentryControl::GetGunChild() const {
  return static_cast<BH_Behaviour_SentryGun*>(FindChildByType(kBHBehaviourSentryGun, false));
}

void BH_Behaviour_SentryControl::RequestGunStance() const {
  const BH_SentryGun* gun = BH_SentryGun_Find(m_pxAgent->GetOwnerId());
  if (gun != nullptr && gun->GetStanceGraph() != nullptr) gun->GetStanceGraph()->RequestStance(kBHSentryStanceRest);
}

void BH_Behaviour_SentryControl::SetMode(BH_SentryControlMode mode) {
  // The child is created on the way out of kNone, before the mode is stored, so that the switch
  // below already has a child to instruct.
  if (m_eMode == BH_SentryControlMode::kNone && GetGunChild() == nullptr)
    CreateChild(kBHBehaviourSentryGun, nullptr, true);
  m_eMode = mode;
  std::printf("ai: sentry gun %u control mode %d\n", m_pxAgent->GetOwnerId(), static_cast<int32_t>(mode));
  std::fflush(stdout);
  BH_Behaviour_SentryGun* gun = GetGunChild();
  switch (mode) {
    case BH_SentryControlMode::kOwnTargets:
      if (gun != nullptr) gun->SetSubMode(BH_SentrySubMode::kSweep);
      return;
    case BH_SentryControlMode::kUnmanned:
      RequestGunStance();
      if (gun != nullptr) gun->SetSubMode(BH_SentrySubMode::kIdle);
      return;
    case BH_SentryControlMode::kPlayer:
      // The rest stance is requested first; SetSubMode(kFollowUser) then requests the alert
      // stance, so swapping the two lines would reverse the order of the requests.
      RequestGunStance();
      if (gun != nullptr) gun->SetSubMode(BH_SentrySubMode::kFollowUser);
      return;
    default:
      return;
  }
}

// PerFrameUpdate comes through here each frame. Without the comparison an unchanged kOwnTargets
// would put the child back to sweeping every frame, and no engagement could last.
void BH_Behaviour_SentryControl::ChangeMode(BH_SentryControlMode mode) {
  if (m_eMode != mode) SetMode(mode);
}

void BH_Behaviour_SentryControl::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kBHSentryControlRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(static_cast<int32_t>(m_eMode));
}

void BH_Behaviour_SentryControl::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version <= kOlderControlRecords) return Zell_Behaviour::Load(stream);
  if (version != kBHSentryControlRecordVersion) {
    int32_t skipped = 0;
    stream.ReadInt32(skipped);
    return;
  }
  Zell_Behaviour::Load(stream);
  int32_t mode = 0;
  stream.ReadInt32(mode);
  // Mode 0 is not applied: it means no mode was chosen yet, and leaving it lets Reset choose one
  // from the gun's flags.
  if (!stream.IsInError() && mode > 0 && mode <= static_cast<int32_t>(BH_SentryControlMode::kPlayer))
    SetMode(static_cast<BH_SentryControlMode>(mode));
}

void BH_Behaviour_SentryControl::Stop() {
  BH_Behaviour_RemoveAllChildren(*this);
  m_uFlags &= ~kZellBehaviourActive;
}

bool BH_Behaviour_SentryControl::HandleMessage(const Kovan_Message* message) {
  switch (message->m_uId) {
    case kBHMsgSentryAgentFirst:
      ChangeMode(BH_SentryControlMode::kOwnTargets);
      return true;
    case kBHMsgSentryAgentSecond:
      ChangeMode(BH_SentryControlMode::kUnmanned);
      return true;
    default:
      return false;
  }
}

void BH_Behaviour_SentryControl::Reset() {
  const BH_SentryGun* gun = BH_SentryGun_Find(m_pxAgent->GetOwnerId());
  const uint32_t flags = gun != nullptr ? gun->GetGunFlags() : 0;
  // A mode restored by Load survives this step. With no gun the flags count as 0, which gives
  // kUnmanned.
  if (m_eMode == BH_SentryControlMode::kNone)
    SetMode((flags & kBHSentryFlagOn) != 0 ? BH_SentryControlMode::kOwnTargets : BH_SentryControlMode::kUnmanned);
  if ((flags & kBHSentryFlagTakeable) != 0) SetMode(BH_SentryControlMode::kPlayer);
}

void BH_Behaviour_SentryControl::PerFrameUpdate(float dt) {
  (void)dt;
  const BH_SentryGun* gun = BH_SentryGun_Find(m_pxAgent->GetOwnerId());
  if (gun == nullptr || (gun->GetGunFlags() & kBHSentryFlagTakeable) == 0) return;
  const BH_Human* user = BH_ServerHuman_Find(gun->GetUser());
  // A takeable gun without a user goes unmanned, so the kPlayer that Reset gave it lasts only
  // until the first frame update that finds nobody on it.
  if (user == nullptr) return ChangeMode(BH_SentryControlMode::kUnmanned);
  ChangeMode(user->IsPlayerControlled() ? BH_SentryControlMode::kPlayer : BH_SentryControlMode::kOwnTargets);
}
