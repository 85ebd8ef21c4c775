/*
 * Ties a human's stances to its movement bits, crouch state and animations. Each graph class adds
 * its own effects and leaves the rest to its base, and what entering a stance sets, leaving it
 * clears. Animations are looked up by selected weapon and stance, or by character variant in the
 * typed graph.
 */
#include "game/characters/BH_CoverStanceGraph.h"

namespace {

// The movement bits a pace stance holds: moving, and slow or fast for some.
uint32_t PaceBits(uint32_t stance) {
  switch (stance) {
    case kBHHumanStanceMoveSlow:
    case kBHHumanStanceIdleToMoveSlow:
    case kBHHumanStanceMoveSlowToIdle:
      return kBHMovementMoving | kBHMovementSlow;
    case kBHHumanStanceMoveFast:
      return kBHMovementMoving | kBHMovementFast;
    case kBHHumanStanceMoveMedium:
    case kBHHumanStanceIdleToMoveMedium:
    case kBHHumanStanceMoveMediumToIdle:
      return kBHMovementMoving;
    // Other stances hold no pace bits, so entering or leaving them makes no SetMovementBits call
    // in BH_HumanStanceGraph.
    default:
      return 0;
  }
}

// The mask keeps two bits, so the variant is 0 to 3.
uint32_t CoverVariant(uint32_t stanceWord) { return (stanceWord >> kBHStanceWordVariantShift) & 3u; }

// Requests the idle record for each of the owner's weapons and drops the result; the function
// pointer lets the cover and sweep graphs share the loop.
void BuildWeaponRecords(const BH_HumanStanceOwner& owner,
                        const BH_StanceAnimSet* (*build)(uint32_t, uint32_t)) {
  for (int32_t i = 0; i < owner.GetWeaponCount(); ++i) build(owner.GetWeaponKey(i), kBHStanceIdle);
}

// Fits the four-argument lookup to the shape BuildWeaponRecords takes, with table 0 and variant 0.
const BH_StanceAnimSet* BuildStanceRecord(uint32_t weaponKey, uint32_t stance) {
  return BH_StanceAnims_Get(weaponKey, stance, 0, 0);
}

}  // namespace

void BH_HumanStanceGraph::EnterStance(uint32_t stance) {
  BH_StanceGraph::EnterStance(stance);
  if (const uint32_t bits = PaceBits(stance)) m_pxHuman->SetMovementBits(bits, true);
}

// Leaving must come before entering the next stance. From slow to fast, this clears moving and
// slow, then EnterStance sets moving and fast; in the other order the moving bit would end up
// cleared.
bool BH_HumanStanceGraph::ExitStance(uint32_t stance) {
  if (const uint32_t bits = PaceBits(stance)) m_pxHuman->SetMovementBits(bits, false);
  return BH_StanceGraph::ExitStance(stance);
}

const BH_StanceEdge* BH_HumanStanceGraph::GetEdge(uint32_t from, uint32_t to) const {
  // Both stances are range-checked before the lookup; one out of range gives no edge.
  return from < GetStanceCount() && to < GetStanceCount() ? BH_CoverStanceEdge(from, to) : nullptr;
}

const BH_StanceAnimation* BH_HumanStanceGraph::GetStanceAnimation(uint32_t stance) const {
  if (stance >= GetStanceCount()) return nullptr;
  const uint32_t word = m_pxHuman->GetStanceWord();
  const int32_t table = (word & kBHStanceWordFirstTable) != 0 ? 0 : 1;
  return BH_StanceAnims_Get(m_pxHuman->GetSelectedWeaponKey(), stance, table, CoverVariant(word));
}

void BH_CoverStanceGraph::Reset() {
  BuildWeaponRecords(*Human(), BuildStanceRecord);
  SetStance(kBHStanceIdle);
}

void BH_CoverStanceGraph::EnterStance(uint32_t stance) {
  // PaceBits has no case for the crouch stances, so crouched movement sets its moving bit here.
  if (stance == kBHHumanStanceCrouchMove) Human()->SetMovementBits(kBHMovementMoving, true);
  if (stance == kBHHumanStanceCrouchMove || stance == kBHHumanStanceCrouchIdle) Human()->SetCrouched(true);
  BH_HumanStanceGraph::EnterStance(stance);
}

bool BH_CoverStanceGraph::ExitStance(uint32_t stance) {
  if (stance == kBHHumanStanceCrouchMove) Human()->SetMovementBits(kBHMovementMoving, false);
  if (stance == kBHHumanStanceCrouchMove || stance == kBHHumanStanceCrouchIdle) Human()->SetCrouched(false);
  return BH_HumanStanceGraph::ExitStance(stance);
}

int32_t BH_CoverStanceGraph::UpdateStance(uint32_t stance) {
  const int32_t result = BH_HumanStanceGraph::UpdateStance(stance);
  // Taken after the base update, so the variant passed on reflects any change that update made to
  // the stance word.
  Human()->SetClientCoverVariant(CoverVariant(Human()->GetStanceWord()));
  return result;
}

void BH_TypedStanceGraph::Reset() {
  // The variant's idle record is requested before the base Reset goes to the idle stance.
  BH_TypedStanceAnims_Get(Human()->GetCharacterVariant(), kBHStanceIdle);
  BH_CoverStanceGraph::Reset();
}

const BH_StanceAnimation* BH_TypedStanceGraph::GetStanceAnimation(uint32_t stance) const {
  // Other character types get null, with no fallback to the weapon's animations.
  if (Human()->GetCharacterType() != kBHTypedStanceCharacterType) return nullptr;
  return BH_TypedStanceAnims_Get(Human()->GetCharacterVariant(), stance);
}

void BH_SweepStanceGraph::Reset() {
  BuildWeaponRecords(*m_pxHuman, BH_SweepStanceAnims_Get);
  SetStance(kBHStanceIdle);
}

const BH_StanceAnimation* BH_SweepStanceGraph::GetStanceAnimation(uint32_t stance) const {
  // Unlike the base lookup, this one uses neither the table flag nor the cover variant of the
  // stance word.
  return BH_SweepStanceAnims_Get(m_pxHuman->GetSelectedWeaponKey(), stance);
}
