#pragma once
// The humans' stance tables: the 36 stances of the cover graph (the first 11 are the
// plain human graph's, the sweeping graph has its own 6), which are settled, which play
// directional region sets and which come in low- and high-cover variants; the edges
// between them; and the animation sets each stance plays, built on first request per
// weapon (two tables, each stance with one set or one per cover variant), per
// type-0x8032 character variant, and per sweeping weapon.
//
// The per-weapon records live until the level ends; the per-type table until the game
// or a level starts, or the program ends.

#include <cstdint>
#include <memory>

#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/BH_StanceGraph.h"

enum BH_HumanStance : uint32_t {
  kBHHumanStanceMoveSlow = 4,
  kBHHumanStanceMoveMedium = 5,
  kBHHumanStanceMoveFast = 6,
  kBHHumanStanceIdleToMoveSlow = 7,
  kBHHumanStanceMoveSlowToIdle = 8,
  kBHHumanStanceIdleToMoveMedium = 9,
  kBHHumanStanceMoveMediumToIdle = 10,
  kBHHumanStanceCrouchIdle = 11,
  kBHHumanStanceCrouchMove = 12,
  kBHHumanStancePanicIdle = 15,
  kBHHumanStanceCoverIdleLeft = 16,
  kBHHumanStanceCoverIdleRight = 17,
  kBHHumanStanceCoverPeekLeft = 18,
  kBHHumanStanceCoverPeekRight = 19,
  kBHHumanStanceCoverPeekTop = 20,
};
inline constexpr uint32_t kBHHumanStanceCount = 11;
inline constexpr uint32_t kBHCoverStanceCount = 36;
inline constexpr uint32_t kBHTypedStanceCount = 17;
inline constexpr uint32_t kBHSweepStanceSweeping = 4;
inline constexpr uint32_t kBHSweepStanceDisabled = 5;
inline constexpr uint32_t kBHSweepStanceCount = 6;
// Cover variants: bit 0 low cover ("LowCover~"), bit 1 high cover ("HighCover~").
inline constexpr uint32_t kBHCoverVariantLow = 0;
inline constexpr uint32_t kBHCoverVariantHigh = 1;

// A stance's animation set as the stance graph reads it; the skin plays the set itself.
class BH_StanceAnimSet : public BH_StanceAnimation {
 public:
  explicit BH_StanceAnimSet(std::unique_ptr<BH_CharacterAnimSet> set) : m_pxSet(std::move(set)) {}

  uint32_t GetPostureAnimation() const override { return m_pxSet->Get(kBHAnimPosture); }
  float GetRootTravel() const override { return m_pxSet->GetRootTravel(); }
  uint32_t GetRandomLocomotion() const override { return m_pxSet->GetRandomLocomotion(); }
  int32_t GetRegionCount() const override { return m_pxSet->GetRegionCount(); }
  const BH_CharacterAnimSet& GetSet() const { return *m_pxSet; }

 private:
  std::unique_ptr<BH_CharacterAnimSet> m_pxSet;
};

// Null beyond the cover graph's stances.
const char* BH_HumanStance_Name(uint32_t stance);
bool BH_HumanStance_IsSettled(uint32_t stance);
bool BH_HumanStance_UsesRegionSet(uint32_t stance);
// The variant bits (0 for a stance without cover variants).
uint32_t BH_HumanStance_Variants(uint32_t stance);
uint32_t BH_CoverIdleStance(bool left);

// The edge tables, filled on first use; null for a missing edge or a stance out of range.
const BH_StanceEdge* BH_CoverStanceEdge(uint32_t from, uint32_t to);
const BH_StanceEdge* BH_SweepStanceEdge(uint32_t from, uint32_t to);
const char* BH_SweepStance_Name(uint32_t stance);

// The weapon's set for the stance in table 0 or 1 and cover variant: the variant is 0
// for a stance without variants, and null answers a variant the stance lacks, a stance
// of 36 or more and key 0 (which builds nothing).
const BH_StanceAnimSet* BH_StanceAnims_Get(uint32_t weaponKey, uint32_t stance, int32_t table,
                                           uint32_t variant);
// The sweeping weapon's set for stances 3-5; null otherwise.
const BH_StanceAnimSet* BH_SweepStanceAnims_Get(uint32_t weaponKey, uint32_t stance);
// Both weapon maps' records go (the level's end).
void BH_StanceAnims_FreeAll();
int32_t BH_StanceAnims_Count();

// The type-0x8032 table's row of a character variant (0 the first row, any other value
// the second), built on the row's first request; null beyond stance 16.
const BH_StanceAnimSet* BH_TypedStanceAnims_Get(uint32_t characterVariant, uint32_t stance);
bool BH_TypedStanceAnims_IsBuilt(uint32_t characterVariant);
void BH_TypedStanceAnims_Free();
