/*
 * Decides, frame by frame, when a soldier gets off the sentry gun he mans. PerFrameUpdate tests
 * the ammunition on every frame but the threat's position only when the check timer has run out;
 * either test can end in Leave, whose finished flag keeps later frames from leaving again. The gun
 * is looked up by id each time, and a gun that is not found gives no reason to leave.
 */
#include "game/ai/BH_Behaviour_UseSentryGun.h"

#include <cmath>
#include <cstdio>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_SentryGun.h"

namespace {

constexpr int32_t kUseRecordVersion = 1;

}  // namespace

BH_Behaviour_UseSentryGun::BH_Behaviour_UseSentryGun(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourUseSentryGun, agent), m_pxAgent(agent) {}

void BH_Behaviour_UseSentryGun::Save(Kovan_Stream& stream) const {
  stream.WriteInt32(kUseRecordVersion);
  Zell_Behaviour::Save(stream);
  stream.WriteInt32(m_bWatching ? 1 : 0);
}

void BH_Behaviour_UseSentryGun::Load(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Zell_Behaviour::Load(stream);
  if (version <= 0) return;
  int32_t watching = 0;
  stream.ReadInt32(watching);
  if (!stream.IsInError()) m_bWatching = watching != 0;
}

bool BH_Behaviour_UseSentryGun::IsOutOfAmmunition() const {
  const BH_SentryGun* gun = BH_SentryGun_Find(m_uGun);
  BH_ActorInventory* inventory = gun != nullptr ? gun->GetInventory() : nullptr;
  const BH_ActorItem* weapon = inventory != nullptr ? inventory->Weapons().GetSelectedItem() : nullptr;
  // Ammunition is rounded to the nearest whole round: 0.4 left counts as empty, 0.5 does not.
  return weapon != nullptr && std::lround(inventory->GetAmmo(weapon->GetAmmoKind())) <= 0;
}

uint32_t BH_Behaviour_UseSentryGun::ThreatId() const {
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  if (memory.m_xCurrentTarget.m_uSourceId != kBHNoTarget) return memory.m_xCurrentTarget.m_uSourceId;
  return memory.m_xFocus.m_uSourceId;
}

// Level with the gun's facing plane counts as behind: the gun cannot swing to it.
bool BH_Behaviour_UseSentryGun::IsThreatBehindGun(uint32_t threat) const {
  const BH_Actor* character = BH_ServerActor_Find(threat);
  const BH_SentryGun* gun = BH_SentryGun_Find(m_uGun);
  if (character == nullptr || gun == nullptr) return false;
  Kovan_Vector3 toThreat = character->GetPosition() - gun->GetPosition();
  toThreat.Normalise();
  // The sign tells the side. With the gun facing (0, 0, 1), a threat offset by (3, 0, -4)
  // normalises to (0.6, 0, -0.8) and gives -0.8, so it is behind.
  return Kovan_Dot(toThreat, gun->GetOrientation().GetColumn(2)) <= 0.0f;
}

void BH_Behaviour_UseSentryGun::Leave() {
  const uint32_t owner = m_pxAgent->GetOwnerId();
  if (BH_Actor* actor = BH_ServerActor_Find(owner)) actor->LeaveSentryGun();
  if (Kovan_Message* message = Kovan_Message_Alloc(kBHMsgLeaveSentryGun, 0, 0, nullptr)) {
    message->m_uSource = owner;
    message->m_uDestination = owner;
    message->m_uFlags |= kKovanMessageReliable;
    Kovan_Message_Send(message, true, true);
  }
  std::printf("ai: %u gets off sentry gun %u\n", owner, m_uGun);
  std::fflush(stdout);
  // Set even if the actor was not found or no message could be allocated.
  m_uFlags |= kZellBehaviourFinished;
}

void BH_Behaviour_UseSentryGun::PerFrameUpdate(float dt) {
  if (!m_bWatching || HasFlags(kZellBehaviourFinished)) return;
  if (IsOutOfAmmunition()) return Leave();
  // The test is strict, so a timer at exactly 0 waits one more frame.
  if (m_fCheckTimer < 0.0f) {
    const uint32_t threat = ThreatId();
    if (threat == kBHNoTarget) {
      // With no threat the timer stays below 0, so a new threat is checked on the first frame it
      // appears, not after another period.
      m_fCheckTimer -= dt;
      return;
    }
    m_fCheckTimer = kBHUseSentryCheckPeriod;
    if (IsThreatBehindGun(threat)) return Leave();
  }
  m_fCheckTimer -= dt;
}
