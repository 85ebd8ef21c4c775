/*
 * Builds a base animation set and then one move set for each animation of each angular region,
 * read from a second property set that the first one names. Everything is loaded in the
 * constructor, and lookups afterwards only check their indices.
 */
#include "game/characters/BH_CharacterRegionAnimSet.h"

#include <cstdio>

#include "engine/core/props/Kovan_PropertyDatabase.h"

namespace {

// Indices count from 0 and keys from 1: region 0, animation 1 gives "Region.01.Anim.02".
std::string RegionAnimKey(int32_t region, int32_t animation) {
  char key[40];
  std::snprintf(key, sizeof(key), "Region.%02d.Anim.%02d", region + 1, animation + 1);
  return key;
}

}  // namespace

BH_CharacterRegionAnimSet::BH_CharacterRegionAnimSet(uint32_t categoryHash, const Kovan_PropertySet& set,
                                                     const std::string& prefix, bool mirrored)
    : BH_CharacterAnimSet(set, prefix), m_bMirrored(mirrored) {
  // Without the key or the set it names, the object remains a base set with no move sets.
  if (!BH_LookupAnimKey(set, prefix, "", 0, &m_uRegionSetHash)) return;
  const Kovan_PropertySet* regions = Kovan_PropertySet_Find(categoryHash, m_uRegionSetHash);
  if (regions == nullptr) return;
  m_xRegions.Read(*regions);
  for (int32_t r = 0; r < m_xRegions.GetRegionCount(); ++r) {
    for (int32_t a = 0; a < m_xRegions.GetRegion(r).m_iCount; ++a) {
      m_axMoveSets[r].push_back(std::make_unique<BH_CharacterMoveAnimSet>(*regions, RegionAnimKey(r, a)));
    }
  }
  // The first animation of the first region stands for the whole set's root travel; with that
  // region empty the earlier value stays.
  if (!m_axMoveSets[0].empty()) m_fRootTravel = m_axMoveSets[0][0]->GetRootTravel();
}

// The pointer belongs to this set and lives as long as it does.
const BH_CharacterMoveAnimSet* BH_CharacterRegionAnimSet::GetAnimSet(int32_t region, int32_t index) const {
  if (region < 0 || region >= GetRegionCount()) return nullptr;
  const auto& sets = m_axMoveSets[region];
  return index >= 0 && index < static_cast<int32_t>(sets.size()) ? sets[index].get() : nullptr;
}
