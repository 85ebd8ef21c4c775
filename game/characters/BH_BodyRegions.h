#pragma once
// The fifteen damageable body regions of a character, on the server (health, damage
// multiplier, fatal and has-health flags, bound from the character's property sets) and
// on the client (the regions severed on this machine). A region hangs from at most one
// parent; it is attached while it and every ancestor keep a health of at least 0, so
// destroying a region takes its intact descendants with it in the same call.

#include <cstdint>

class Kovan_PropertySet;
class Kovan_Stream;

inline constexpr int32_t kBHRegionCount = 15;
inline constexpr int32_t kBHRegionNone = 15;
inline constexpr uint32_t kBHRegionFatal = 0x1;
inline constexpr uint32_t kBHRegionHasHealth = 0x2;
// What a fatal region's destruction deals: enough to kill.
inline constexpr float kBHRegionKillingDamage = 1000000.0f;
// Damage types whose property set holds this key true ignore the regions.
inline constexpr uint32_t kBHDamageIgnoresRegionsKey = 0x7fe33eec;

// The parent of a region (kBHRegionNone for the roots and for anything out of range).
int32_t BH_RegionParent(int32_t region);
// Whether `ancestor` is on the chain of parents above `region`.
bool BH_RegionHasAncestor(int32_t region, int32_t ancestor);
// The regions of a removed mask cut at their own joint (their parent is not in the mask):
// these show their stumps; the others went with a removed ancestor and hide whole.
uint32_t BH_Region_StumpsOf(uint32_t removed);
// The model sections that show a region: its stump, and its intact part.
inline constexpr int32_t BH_Region_StumpSection(int32_t region) { return 2 * region + 1; }
inline constexpr int32_t BH_Region_PartSection(int32_t region) { return 2 * region + 2; }
// The property set a character's resource names for a region (null: none, or no region).
const Kovan_PropertySet* BH_Region_FindProperties(const Kovan_PropertySet& resource, int32_t region);

struct BH_BodyRegion {
  uint32_t m_uSetHash = 0;
  float m_fHealth = 0.0f;
  float m_fMultiplier = 1.0f;
  uint32_t m_uFlags = 0;
};

class BH_BodyRegions {
 public:
  // Each region's set hash from the character's resource, then its health, fatal flag and
  // multiplier from that set; a region without set or health only scales damage.
  void Bind(const Kovan_PropertySet* resource);
  // The damage a hit on `region` deals (15 or more: none), with the regions it destroyed
  // (and, for gib damage, threw off) added to the masks.
  float ComputeDamage(uint32_t damageType, float amount, int32_t region, bool gib, uint32_t* destroyed,
                      uint32_t* gibs);
  bool IsAttached(int32_t region) const;
  // Bit i for every region whose health is below 0.
  uint32_t GetDestroyedMask() const;
  const BH_BodyRegion& Get(int32_t region) const { return m_axRegions[region]; }
  BH_BodyRegion& Get(int32_t region) { return m_axRegions[region]; }
  // The saved healths, region 0 first.
  void WriteHealths(Kovan_Stream& stream) const;
  void ReadHealths(Kovan_Stream& stream);

 private:
  BH_BodyRegion m_axRegions[kBHRegionCount];
};

// The client's side: which regions are severed on this machine, and when the last
// removal taken from a snapshot happened.
class BH_ClientRegions {
 public:
  // Removes the region and first every region below it; the mask of those newly removed.
  uint32_t Remove(int32_t region);
  // Removes what a mask names, each at its highest ancestor in the mask not yet removed.
  uint32_t RemoveByMask(uint32_t mask);
  // A snapshot's destroyed mask: applied only once 1.0 s has passed since the last
  // removal taken from a snapshot; the mask of regions removed now.
  uint32_t ApplySnapshot(uint32_t destroyed, float time);
  uint32_t GetRemovedMask() const { return m_uRemoved; }
  float GetLastRemovalTime() const { return m_fLastRemoval; }

 private:
  uint32_t m_uRemoved = 0;
  float m_fLastRemoval = 0.0f;
};
