/*
 * Tracks damage to body regions that hang from one another in a fixed tree. On the server, Bind
 * loads health and flags, and ComputeDamage lowers a region's health, severs what hangs below it
 * and returns the damage to deal. A health below 0 is the sole mark of a destroyed region, and the
 * masks are derived from it. On the client, a mask of removed regions grows through Remove,
 * RemoveByMask and ApplySnapshot, and bits in it are not cleared here.
 */
#include "game/characters/BH_BodyRegions.h"

#include <algorithm>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

// Indexed by region: 10 hangs from 11, and 11 from the root 14. The table must stay free of loops,
// because the walks up the parents end only at kBHRegionNone.
constexpr int32_t kParents[kBHRegionCount] = {
    14, 0, 14, 2, kBHRegionNone, 4, kBHRegionNone, 6, 14, 14, 11, 14, 13, kBHRegionNone, kBHRegionNone};
// The keys of the character's resource that name each region's property set.
constexpr uint32_t kRegionKeys[kBHRegionCount] = {0xf92e6cad, 0xbfc98eba, 0x7ba3df56, 0x6945c7a9, 0x3c6f951f,
                                                  0x39898058, 0x4c42e0a4, 0xe9122a4b, 0xe3add20d, 0x9262d0d6,
                                                  0x1c1ebe8c, 0x8f7a9e53, 0x0f89d1bc, 0x0f8ac93f, 0x0f883501};
constexpr uint32_t kRegionCategory = 0x766161d2;
constexpr uint32_t kHealthKey = 0x19e0d6a0;
constexpr uint32_t kFatalKey = 0x9f31734e;
constexpr float kSeveredHealth = -1.0f;
constexpr float kSnapshotRemovalGap = 1.0f;

uint32_t Bit(int32_t region) { return 1u << region; }

}  // namespace

int32_t BH_RegionParent(int32_t region) {
  return region >= 0 && region < kBHRegionCount ? kParents[region] : kBHRegionNone;
}

// The walk starts at the parent, so a region is not its own ancestor.
bool BH_RegionHasAncestor(int32_t region, int32_t ancestor) {
  for (int32_t at = BH_RegionParent(region); at != kBHRegionNone; at = BH_RegionParent(at)) {
    if (at == ancestor) return true;
  }
  return false;
}

uint32_t BH_Region_StumpsOf(uint32_t removed) {
  uint32_t stumps = 0;
  for (int32_t i = 0; i < kBHRegionCount; ++i) {
    const int32_t parent = BH_RegionParent(i);
    // For a mask of 0xC00 (regions 10 and 11) the result is 0x800: 11 is cut from 14, which is
    // still there, while 10 went with its parent 11.
    if ((removed & Bit(i)) != 0 && (parent == kBHRegionNone || (removed & Bit(parent)) == 0)) stumps |= Bit(i);
  }
  return stumps;
}

const Kovan_PropertySet* BH_Region_FindProperties(const Kovan_PropertySet& resource, int32_t region) {
  if (region < 0 || region >= kBHRegionCount) return nullptr;
  const uint32_t set = resource.GetHash(kRegionKeys[region], 0);
  return set != 0 ? Kovan_PropertySet_Find(kRegionCategory, set) : nullptr;
}

void BH_BodyRegions::Bind(const Kovan_PropertySet* resource) {
  static const uint32_t kMultiplierKey = Kovan_Hash_NameNoCase("DamageMultiplier");
  for (int32_t i = 0; i < kBHRegionCount; ++i) {
    BH_BodyRegion& region = m_axRegions[i];
    // Binding again restores the regions to their defaults and discards damage taken, so saved
    // healths must be read after Bind.
    region = BH_BodyRegion{};
    region.m_uSetHash = resource != nullptr ? resource->GetHash(kRegionKeys[i], 0) : 0;
    const Kovan_PropertySet* set =
        region.m_uSetHash != 0 ? Kovan_PropertySet_Find(kRegionCategory, region.m_uSetHash) : nullptr;
    if (set == nullptr) continue;
    const float health = set->GetFloat(kHealthKey, 0.0f);
    // Without a positive health the region stays at 0 and unflagged. Hits cannot destroy it, but
    // it still counts as attached and can be severed with an ancestor.
    if (health > 0.0f) {
      region.m_fHealth = health;
      region.m_uFlags |= kBHRegionHasHealth;
    }
    if (set->GetBool(kFatalKey, false)) region.m_uFlags |= kBHRegionFatal;
    region.m_fMultiplier = set->GetFloat(kMultiplierKey, 1.0f);
  }
}

bool BH_BodyRegions::IsAttached(int32_t region) const {
  for (int32_t at = region; at >= 0 && at < kBHRegionCount; at = BH_RegionParent(at)) {
    if (m_axRegions[at].m_fHealth < 0.0f) return false;
  }
  return true;
}

uint32_t BH_BodyRegions::GetDestroyedMask() const {
  uint32_t mask = 0;
  for (int32_t i = 0; i < kBHRegionCount; ++i) {
    if (m_axRegions[i].m_fHealth < 0.0f) mask |= Bit(i);
  }
  return mask;
}

// The masks are only added to, so the caller must clear them first.
float BH_BodyRegions::ComputeDamage(uint32_t damageType, float amount, int32_t region, bool gib,
                                    uint32_t* destroyed, uint32_t* gibs) {
  static const uint32_t kDamageCategory = Kovan_Hash_NameNoCase("Damage");
  const Kovan_PropertySet* type = Kovan_PropertySet_Find(kDamageCategory, damageType);
  // Such damage returns unscaled and leaves the region healths untouched.
  if (type != nullptr && type->GetBool(kBHDamageIgnoresRegionsKey, false)) return amount;
  if (region < 0 || region >= kBHRegionCount) return amount;
  BH_BodyRegion& hit = m_axRegions[region];
  if ((hit.m_uFlags & kBHRegionHasHealth) != 0 && hit.m_fHealth >= 0.0f) {
    // Health loses the raw amount, before the multiplier. With health 10 and multiplier 2, a hit
    // of 10 leaves 0, which is still attached, and deals 20; a further hit of 1 destroys the
    // region.
    hit.m_fHealth -= amount;
    if (hit.m_fHealth < 0.0f) {
      *destroyed |= Bit(region);
      if (gib) *gibs |= Bit(region);
      bool fatal = (hit.m_uFlags & kBHRegionFatal) != 0;
      // The hit region is already below 0, so IsAttached fails for its descendants at any depth
      // and the visiting order does not matter. If 14 is destroyed, 10 is severed before its
      // parent 11 is visited.
      for (int32_t i = 0; i < kBHRegionCount; ++i) {
        BH_BodyRegion& other = m_axRegions[i];
        if (other.m_fHealth < 0.0f || IsAttached(i)) continue;
        // Regions taken along are marked destroyed but not added to the gib mask.
        other.m_fHealth = kSeveredHealth;
        *destroyed |= Bit(i);
        fatal = fatal || (other.m_uFlags & kBHRegionFatal) != 0;
      }
      // A fatal region kills whether it was hit itself or lost with an ancestor.
      if (fatal) return kBHRegionKillingDamage;
    }
  }
  // A region already destroyed loses no more health but still scales the damage.
  return amount * hit.m_fMultiplier;
}

void BH_BodyRegions::WriteHealths(Kovan_Stream& stream) const {
  for (const BH_BodyRegion& region : m_axRegions) stream.WriteFloat(region.m_fHealth);
}

void BH_BodyRegions::ReadHealths(Kovan_Stream& stream) {
  // The stream holds no count, so the number and order of regions must match WriteHealths. Flags
  // and multipliers are not saved; they come from Bind.
  for (BH_BodyRegion& region : m_axRegions) stream.ReadFloat(region.m_fHealth);
}

uint32_t BH_ClientRegions::Remove(int32_t region) {
  if (region < 0 || region >= kBHRegionCount) return 0;
  uint32_t removed = 0;
  for (int32_t i = 0; i < kBHRegionCount; ++i) {
    // Regions already gone are left out, so removing the same region twice gives 0 the second
    // time.
    if ((m_uRemoved & Bit(i)) == 0 && BH_RegionHasAncestor(i, region)) removed |= Bit(i);
  }
  if ((m_uRemoved & Bit(region)) == 0) removed |= Bit(region);
  m_uRemoved |= removed;
  return removed;
}

uint32_t BH_ClientRegions::RemoveByMask(uint32_t mask) {
  uint32_t removed = 0;
  for (int32_t i = 0; i < kBHRegionCount; ++i) {
    if ((mask & Bit(i)) == 0 || (m_uRemoved & Bit(i)) != 0) continue;
    int32_t top = i;
    for (int32_t at = BH_RegionParent(i); at != kBHRegionNone; at = BH_RegionParent(at)) {
      // The climb goes on past ancestors missing from the mask. With regions 1 and 14 named but
      // not 0, region 1 still leads to 14, and removing 14 takes 0 along.
      if ((mask & Bit(at)) != 0 && (m_uRemoved & Bit(at)) == 0) top = at;
    }
    removed |= Remove(top);
  }
  return removed;
}

uint32_t BH_ClientRegions::ApplySnapshot(uint32_t destroyed, float time) {
  // Agreement with the server also moves the time forward, so the wait runs from the last matching
  // snapshot too. After a match at 5.0, a differing mask at 5.5 is ignored and one at 6.0 is
  // applied.
  if (destroyed == m_uRemoved) {
    m_fLastRemoval = std::max(m_fLastRemoval, time);
    return 0;
  }
  if (time < m_fLastRemoval + kSnapshotRemovalGap) return 0;
  m_fLastRemoval = time;
  // Regions removed here but absent from the snapshot stay removed.
  return RemoveByMask(destroyed & ~m_uRemoved);
}
