#pragma once
// The region set: a base animation set plus up to four angular regions of move sets, for
// stances and locomotion that choose their animation by the direction of travel or aim.
// The regions live in a property set of their own, named by the key that is the prefix
// itself; each region's animations are move sets whose prefix is their own key
// ("Region.01.Anim.02"), so a move set's locomotion is that key's value. A mirrored set
// may be played flipped for the opposite side.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/BH_CharacterAnimSet.h"
#include "game/characters/moves/BH_MoveRegionSet.h"

class BH_CharacterRegionAnimSet : public BH_CharacterAnimSet {
 public:
  // `categoryHash` is the category of the regions' property set.
  BH_CharacterRegionAnimSet(uint32_t categoryHash, const Kovan_PropertySet& set, const std::string& prefix,
                            bool mirrored);

  int32_t GetRegionCount() const override { return m_xRegions.GetRegionCount(); }
  uint32_t GetRegionSetHash() const { return m_uRegionSetHash; }
  const BH_MoveRegionTable& GetRegions() const { return m_xRegions; }
  // The region's move set at index; null beyond the region's animations.
  const BH_CharacterMoveAnimSet* GetAnimSet(int32_t region, int32_t index) const;
  bool IsMirrored() const { return m_bMirrored; }

 private:
  uint32_t m_uRegionSetHash = 0;
  bool m_bMirrored = false;
  BH_MoveRegionTable m_xRegions;
  std::vector<std::unique_ptr<BH_CharacterMoveAnimSet>> m_axMoveSets[kBHMostMoveRegions];
};
