/*
 * Turns plain descriptions of a character into property categories, each holding sets of hashed
 * key and variant pairs. Every builder is independent and returns its category by value. The
 * region, skin and landing builders use the same category hash and put a set under the caller's
 * resource key, while the collision box has a category of its own. Optional values are expressed
 * by leaving the key out, not by writing a zero.
 */
#include "tools/characters/Kovan_CharacterPropertyWriter.h"

#include <cstdio>

#include "engine/core/Kovan_Hash.h"

namespace {

constexpr uint32_t kCollisionBoxCategory = 0xE85F76A6;
// Indexed by axis in step with kMaxKeys and the box's arrays, so the order of the three keys must
// match in both tables.
constexpr uint32_t kMinKeys[3] = {0x47E96FB3, 0x47E9E412, 0x47EA5871};
constexpr uint32_t kMaxKeys[3] = {0x47E96EC5, 0x47E9E324, 0x47EA5783};
constexpr uint32_t kCollisionProxyKey = 0xED23327C;

constexpr uint32_t kActorCategory = 0x766161D2;
// The position in this table is the region's index, 0 to 14; reordering it would attach region
// sets to the wrong keys.
constexpr uint32_t kRegionKeys[15] = {0xf92e6cad, 0xbfc98eba, 0x7ba3df56, 0x6945c7a9, 0x3c6f951f,
                                      0x39898058, 0x4c42e0a4, 0xe9122a4b, 0xe3add20d, 0x9262d0d6,
                                      0x1c1ebe8c, 0x8f7a9e53, 0x0f89d1bc, 0x0f8ac93f, 0x0f883501};
constexpr uint32_t kRegionHealthKey = 0x19e0d6a0;
constexpr uint32_t kRegionFatalKey = 0x9f31734e;

}  // namespace

// Yields one set of seven entries: minimum then maximum for each axis in turn, then the proxy mode
// as an integer. The default box gives -0.1, 0.1 three times over, then 2.
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_CollisionBox(uint32_t resourceKey, const Kovan_CollisionBoxDesc& box) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = resourceKey;
  for (int axis = 0; axis < 3; ++axis) {
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kMinKeys[axis], Kovan_PropertyVariant::FromFloat(box.m_afMin[axis])));
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kMaxKeys[axis], Kovan_PropertyVariant::FromFloat(box.m_afMax[axis])));
  }
  set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kCollisionProxyKey, Kovan_PropertyVariant::FromInt(box.m_iCollisionProxy)));
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kCollisionBoxCategory;
  category.m_axSets.push_back(std::move(set));
  return category;
}

// Builds two levels at once: each region adds a hash entry to the resource set and a set of its
// own under that same hash, which is what ties the two together. Two regions therefore give three
// sets, and an empty list still gives the resource set, with no entries.
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_Regions(uint32_t resourceKey,
                                                             const std::vector<Kovan_BodyRegionDesc>& regions) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kActorCategory;
  Kovan_PropertySetDesc resource;
  resource.m_uSetHash = resourceKey;
  for (const Kovan_BodyRegionDesc& region : regions) {
    // m_iRegion indexes the key table directly, so the caller must keep it within 0 to 14.
    resource.m_axEntries.push_back(
        Kovan_PropertyEntry_Make(kRegionKeys[region.m_iRegion], Kovan_PropertyVariant::FromHash(region.m_uSetHash)));
    Kovan_PropertySetDesc set;
    set.m_uSetHash = region.m_uSetHash;
    // Only health is optional; the fatal flag and the multiplier are written even at their
    // defaults. A region with health 0 thus has two entries, one with health 50 has three.
    if (region.m_fHealth > 0.0f) {
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kRegionHealthKey, Kovan_PropertyVariant::FromFloat(region.m_fHealth)));
    }
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kRegionFatalKey, Kovan_PropertyVariant::FromBool(region.m_bFatal)));
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("DamageMultiplier"),
                                                       Kovan_PropertyVariant::FromFloat(region.m_fMultiplier)));
    category.m_axSets.push_back(std::move(set));
  }
  // Goes in last because the loop above is still adding entries to it; moving it in earlier would
  // lose the later regions.
  category.m_axSets.push_back(std::move(resource));
  return category;
}

// Slots are independent: an empty first model doesn't shift the others, since each index keeps its
// own key. Models {5, 0, 7} write the first and third model keys only.
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_Skin(uint32_t resourceKey, const Kovan_CharacterSkinDesc& skin) {
  constexpr uint32_t kModelKeys[3] = {0xbe7b9f98, 0xffed3ae1, 0xc4d17f61};
  constexpr uint32_t kIdleKeys[2] = {0x6fdadae3, 0x8b805570};
  Kovan_PropertySetDesc set;
  set.m_uSetHash = resourceKey;
  for (int i = 0; i < 3; ++i) {
    if (skin.m_auModels[i] != 0) {
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kModelKeys[i], Kovan_PropertyVariant::FromHash(skin.m_auModels[i])));
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (skin.m_auIdles[i] != 0) {
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(kIdleKeys[i], Kovan_PropertyVariant::FromHash(skin.m_auIdles[i])));
    }
  }
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kActorCategory;
  category.m_axSets.push_back(std::move(set));
  return category;
}

// Each threshold adds four entries whose keys share a number, which is how a distance is matched
// to its damage and animations. The thresholds keep the caller's order; nothing is sorted here.
Kovan_PropertyCategoryDesc Kovan_CharacterProperties_Landing(uint32_t resourceKey,
                                                             const std::vector<Kovan_LandingDesc>& thresholds) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = resourceKey;
  auto add = [&set](const char* stem, size_t index, Kovan_PropertyVariant value) {
    char key[64];
    // The number is one-based and at least two digits wide: index 0 gives "Landing.Damage.01",
    // index 11 gives "Landing.Damage.12". The remainder bounds it at 100, after which numbering
    // starts again at 01, so keys are unique only for lists of up to 100 thresholds.
    std::snprintf(key, sizeof(key), "%s%02d", stem, static_cast<int>(index % 100) + 1);
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), value));
  };
  for (size_t i = 0; i < thresholds.size(); ++i) {
    const Kovan_LandingDesc& landing = thresholds[i];
    add("Landing.MinDistance.", i, Kovan_PropertyVariant::FromFloat(landing.m_fMinDistance));
    add("Landing.Damage.", i, Kovan_PropertyVariant::FromFloat(landing.m_fDamage));
    add("Landing.HUD.", i, Kovan_PropertyVariant::FromHash(landing.m_uFirstPerson));
    add("Landing.ThirdPerson.", i, Kovan_PropertyVariant::FromHash(landing.m_uThirdPerson));
  }
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kActorCategory;
  category.m_axSets.push_back(std::move(set));
  return category;
}
