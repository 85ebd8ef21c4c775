/*
 * Builds property categories as descriptions in memory and returns them by value; no bytes are
 * written here. The functions for single sets pass a category hash, a set hash and typed entries
 * to OneSet. The explosions function instead fills one category with several sets, where a derived
 * set points to its base by the base's hash. The first group uses fixed numeric keys, the
 * explosions group computes its keys from names.
 */
#include "tools/chunks/Kovan_GamePropertyWriter.h"

#include <utility>

#include "engine/core/Kovan_Hash.h"

namespace {

// The Category values choose the category a set goes into, the Key values name an entry inside a
// set. They are matched as plain numbers, so they have to stay exactly as they are.
constexpr uint32_t kObjectCategory = 0x6B08945D;
constexpr uint32_t kSurfaceCategory = 0xAD905FB5;
constexpr uint32_t kAbsorptionKey = 0xFB00F911;
constexpr uint32_t kPickupCategory = 0xDD8C4577;
constexpr uint32_t kPickupKindKey = 0xC689FBB6;
constexpr uint32_t kWeaponIdKey = 0x9DB4F104;
constexpr uint32_t kAmmunitionKindKey = 0xA2AC3708;
constexpr uint32_t kPickupRadiusKey = 0xF1B85B16;
constexpr uint32_t kWeaponCategory = 0xFE9347E4;
constexpr uint32_t kSkinKey = 0x0035E57D;
constexpr uint32_t kWeaponMaximumKey = 0xD28F5671;
constexpr uint32_t kDamageCategory = 0xB02E8B6F;
constexpr uint32_t kDamageTypeKey = 0x9643CB29;
constexpr uint32_t kMultiplierKey = 0xD64DCA70;

using Variant = Kovan_PropertyVariant;

// Wraps the entries in one set and that set in one category. Only hashes are filled in: the parent
// key and the names keep their defaults, unlike the sets from DerivedSet.
Kovan_PropertyCategoryDesc OneSet(uint32_t category, uint32_t set, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertyCategoryDesc desc;
  desc.m_uHash = category;
  Kovan_PropertySetDesc setDesc;
  setDesc.m_uSetHash = set;
  setDesc.m_axEntries = std::move(entries);
  desc.m_axSets = {std::move(setDesc)};
  return desc;
}

}  // namespace

Kovan_PropertyCategoryDesc Kovan_GameProperties_Object(uint32_t set, std::vector<Kovan_PropertyEntryDesc> entries) {
  return OneSet(kObjectCategory, set, std::move(entries));
}

Kovan_PropertyCategoryDesc Kovan_GameProperties_Surface(uint32_t set, float absorption) {
  return OneSet(kSurfaceCategory, set, {Kovan_PropertyEntry_Make(kAbsorptionKey, Variant::FromFloat(absorption))});
}

// The kind is stored but not looked at: the third value goes under the weapon key whatever the
// kind is, and no radius entry is made.
Kovan_PropertyCategoryDesc Kovan_GameProperties_Pickup(uint32_t item, int32_t kind, uint32_t weapon) {
  return OneSet(kPickupCategory, item,
                {Kovan_PropertyEntry_Make(kPickupKindKey, Variant::FromInt(kind)),
                 Kovan_PropertyEntry_Make(kWeaponIdKey, Variant::FromHash(weapon))});
}

Kovan_PropertyCategoryDesc Kovan_GameProperties_ReachablePickup(uint32_t item, int32_t kind, uint32_t value,
                                                               float radius) {
  // The kind picks the key of the second entry: 0 stores the value under kWeaponIdKey, while 2,
  // like any other kind, stores it under kAmmunitionKindKey.
  return OneSet(kPickupCategory, item,
                {Kovan_PropertyEntry_Make(kPickupKindKey, Variant::FromInt(kind)),
                 Kovan_PropertyEntry_Make(kind == 0 ? kWeaponIdKey : kAmmunitionKindKey, Variant::FromHash(value)),
                 Kovan_PropertyEntry_Make(kPickupRadiusKey, Variant::FromFloat(radius))});
}

Kovan_PropertyCategoryDesc Kovan_GameProperties_Weapon(uint32_t weapon, uint32_t skin, int32_t maximumAmount) {
  return OneSet(kWeaponCategory, weapon,
                {Kovan_PropertyEntry_Make(kSkinKey, Variant::FromHash(skin)),
                 Kovan_PropertyEntry_Make(kWeaponMaximumKey, Variant::FromInt(maximumAmount))});
}

Kovan_PropertyCategoryDesc Kovan_GameProperties_Damage(uint32_t set, uint32_t damageType, float multiplier) {
  return OneSet(kDamageCategory, set,
                {Kovan_PropertyEntry_Make(kDamageTypeKey, Variant::FromHash(damageType)),
                 Kovan_PropertyEntry_Make(kMultiplierKey, Variant::FromFloat(multiplier))});
}

namespace {

constexpr uint32_t kNoParent = 0;

// The set's hash comes from its name and is also what children carry as parent key, so both sides
// must use the same hash function.
Kovan_PropertySetDesc DerivedSet(const char* name, uint32_t parent) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = Kovan_Hash_NameNoCase(name);
  set.m_uParentKey = parent;
  set.m_sName = name;
  return set;
}

// Appends to the category it is given, after the explosion sets already there. The base goes in
// first and has no entries of its own.
void AddDebris(const std::vector<Kovan_DebrisTemplateDesc>& debris, Kovan_PropertyCategoryDesc& desc) {
  const auto h = Kovan_Hash_NameNoCase;
  const Kovan_PropertySetDesc base = DerivedSet("BaseDebris", kNoParent);
  desc.m_axSets.push_back(base);
  for (const Kovan_DebrisTemplateDesc& d : debris) {
    Kovan_PropertySetDesc set = DerivedSet(d.m_pszName, base.m_uSetHash);
    // Minimum and maximum are stored as given, without ordering them; in the speed and lifetime
    // pairs index 0 is the minimum and index 1 the maximum.
    set.m_axEntries = {Kovan_PropertyEntry_Make(h("Skin"), Variant::FromHash(d.m_uSkin)),
                       Kovan_PropertyEntry_Make(h("CountMin"), Variant::FromInt(d.m_iCountMin)),
                       Kovan_PropertyEntry_Make(h("CountMax"), Variant::FromInt(d.m_iCountMax)),
                       Kovan_PropertyEntry_Make(h("SpeedMin"), Variant::FromFloat(d.m_afSpeed[0])),
                       Kovan_PropertyEntry_Make(h("SpeedMax"), Variant::FromFloat(d.m_afSpeed[1])),
                       Kovan_PropertyEntry_Make(h("LifetimeMin"), Variant::FromFloat(d.m_afLifetime[0])),
                       Kovan_PropertyEntry_Make(h("LifetimeMax"), Variant::FromFloat(d.m_afLifetime[1]))};
    desc.m_axSets.push_back(std::move(set));
  }
}

}  // namespace

// Two templates and one debris set give five sets in this order: BaseExplosion, the two templates,
// BaseDebris, the debris set. With both lists empty, BaseExplosion alone remains.
Kovan_PropertyCategoryDesc Kovan_GameProperties_Explosions(const std::vector<Kovan_ExplosionTemplateDesc>& templates,
                                                           const std::vector<Kovan_DebrisTemplateDesc>& debris) {
  const auto h = Kovan_Hash_NameNoCase;
  Kovan_PropertyCategoryDesc desc;
  desc.m_uHash = h("Explosions");
  desc.m_sName = "Explosions";
  const Kovan_PropertySetDesc base = DerivedSet("BaseExplosion", kNoParent);
  desc.m_axSets.push_back(base);
  for (const Kovan_ExplosionTemplateDesc& t : templates) {
    Kovan_PropertySetDesc set = DerivedSet(t.m_pszName, base.m_uSetHash);
    set.m_axEntries = {Kovan_PropertyEntry_Make(h("Damage"), Variant::FromFloat(t.m_fDamage)),
                       Kovan_PropertyEntry_Make(h("Force"), Variant::FromFloat(t.m_fForce)),
                       Kovan_PropertyEntry_Make(h("Inner Radius"), Variant::FromFloat(t.m_fInnerRadius)),
                       Kovan_PropertyEntry_Make(h("Outer Radius"), Variant::FromFloat(t.m_fOuterRadius))};
    // The entry holds the hash of the debris name, the same value DerivedSet gives the debris set
    // of that name, and this is the only link between them. The name is not looked up in `debris`,
    // so the caller keeps the two in step. A null name leaves the entry out instead of storing 0.
    if (t.m_pszDebris != nullptr)
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(h("DebrisA"), Variant::FromHash(h(t.m_pszDebris))));
    desc.m_axSets.push_back(std::move(set));
  }
  // Without debris sets BaseDebris is left out too.
  if (!debris.empty()) AddDebris(debris, desc);
  return desc;
}
