#include "game/characters/BH_HumanWeaponStanceOwner.h"

#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_StanceAnims.h"

// The graphs read the posture word as their stance word.
static_assert(kBHPostureAlert == kBHStanceWordFirstTable);
static_assert(kBHPostureModeShift == kBHStanceWordVariantShift);

BH_HumanWeaponStanceOwner::BH_HumanWeaponStanceOwner(BH_Human* human)
    : BH_ActorWeaponStanceOwner(human), m_pxHuman(human) {}

void BH_HumanWeaponStanceOwner::SetMovementBits(uint32_t bits, bool on) {
  m_uMovement = on ? m_uMovement | bits : m_uMovement & ~bits;
  m_pxHuman->SetBehaviourFlag(kBHBehaviourMoving, (m_uMovement & kBHMovementMoving) != 0);
}

void BH_HumanWeaponStanceOwner::SetCrouched(bool crouched) { m_pxHuman->SetCrouched(crouched); }

uint32_t BH_HumanWeaponStanceOwner::GetStanceWord() const { return m_pxHuman->GetPostureFlags(); }

uint32_t BH_HumanWeaponStanceOwner::GetCharacterVariant() const { return m_pxHuman->GetStanceVariant(); }

void BH_HumanWeaponStanceOwner::SetClientCoverVariant(uint32_t variant) {
  if (BH_HumanClient* client = BH_ClientHuman_Find(m_pxHuman->GetGuid())) client->SetCoverVariant(variant);
}

void BH_HumanWeaponStanceOwner::AimClientWith(const BH_StanceAnimation& set, bool fast, float facingAngle,
                                              float fade, bool keep) {
  const auto* stanceSet = dynamic_cast<const BH_StanceAnimSet*>(&set);
  BH_HumanClient* client = BH_ClientHuman_Find(m_pxHuman->GetGuid());
  if (stanceSet == nullptr || client == nullptr) return;
  BH_AimSetRequest request;
  request.m_apxSets[0] = &stanceSet->GetSet();
  request.m_bFast = fast;
  request.m_fAngle = facingAngle;
  request.m_fFade = fade;
  request.m_bKeep = keep;
  client->AimWith(request);
}
