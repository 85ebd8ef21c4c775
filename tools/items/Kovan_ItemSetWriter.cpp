/*
 * Translates plain descriptions of ammunition, explosives, torches, tracers, bullets and weapons
 * into property sets. ItemSetNamed starts a set with its hashed name and parent, the small Item
 * helpers make typed entries, and the public functions choose which entries to include. Fixed
 * entries are assigned as a whole list, which replaces what the set held, so optional ones have to
 * be appended after that. Names of other sets, textures and sounds are stored as hashes.
 */
#include "tools/items/Kovan_ItemSetWriter.h"

#include <cstdio>
#include <utility>

#include "engine/core/Kovan_Hash.h"

namespace {

uint32_t ItemSetKey(const std::string& name) { return Kovan_Hash_NameNoCase(name.c_str()); }

Kovan_PropertyEntryDesc ItemFloat(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}
Kovan_PropertyEntryDesc ItemInt(uint32_t key, int32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromInt(value));
}
Kovan_PropertyEntryDesc ItemBool(uint32_t key, bool value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromBool(value));
}
Kovan_PropertyEntryDesc ItemNames(uint32_t key, const std::string& name) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(ItemSetKey(name)));
}

Kovan_PropertySetDesc ItemSetNamed(const std::string& name, const std::string& parent) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = ItemSetKey(name);
  // No parent is stored as 0 and not as the hash of an empty name.
  set.m_uParentKey = parent.empty() ? 0 : ItemSetKey(parent);
  set.m_sName = name;
  return set;
}

// An empty name adds no entry at all, so the set then says nothing about that key. That differs
// from the loadout below, where an empty item is written as 0.
void AddItemName(Kovan_PropertySetDesc& set, uint32_t key, const std::string& name) {
  if (!name.empty()) set.m_axEntries.push_back(ItemNames(key, name));
}

}  // namespace

Kovan_PropertySetDesc Kovan_ItemSet_AmmoRoot() { return ItemSetNamed(kKovanAmmoTypeSet, ""); }

Kovan_PropertySetDesc Kovan_ItemSet_AmmoKind(const Kovan_AmmoKindDesc& kind) {
  Kovan_PropertySetDesc set = ItemSetNamed(kind.m_sName, kind.m_sParent);
  set.m_axEntries = {ItemFloat(ItemSetKey("InitialQuantity"), kind.m_fInitial), ItemFloat(ItemSetKey("MaxQuantity"), kind.m_fMaximum)};
  return set;
}

Kovan_PropertySetDesc Kovan_ItemSet_Explosive(const Kovan_ExplosiveDesc& explosive) {
  Kovan_PropertySetDesc set = ItemSetNamed(explosive.m_sName, "");
  // Assigned before the two optional names are added, because an assignment after them would
  // discard them.
  set.m_axEntries = {ItemFloat(0x6791C8D1, explosive.m_fMinReadyTime)};
  AddItemName(set, 0x8058C81F, explosive.m_sProjectile);  // "Projectile.Type"
  AddItemName(set, ItemSetKey("AmmoType"), explosive.m_sAmmoType);
  return set;
}

// Writes just what the description fills in. A negative number means not given, while 0 is a real
// value and is written; a colour of 0 and a false shadow flag are left out as well.
Kovan_PropertySetDesc Kovan_ItemSet_Torch(const Kovan_TorchDesc& torch) {
  Kovan_PropertySetDesc set = ItemSetNamed(torch.m_sName, "");
  // The u suffixes matter: the elements of the braced list must all have the same pair type, and a
  // smaller constant such as 0x19667F7D would otherwise be an int and break the deduction.
  for (const auto& [key, value] : {std::pair{0x88CA3CE6u, torch.m_fAngle}, std::pair{0xF5A2F3C0u, torch.m_fNear},
                                   std::pair{0x19667F7Du, torch.m_fFar}, std::pair{0x3E2906D4u, torch.m_fFadeStart},
                                   std::pair{0x3E2905E6u, torch.m_fFadeRange}, std::pair{0x86F4863Au, torch.m_fIntensity}})
    if (value >= 0.0f) set.m_axEntries.push_back(ItemFloat(key, value));
  if (torch.m_uColour != 0)
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(0xF8CA0DF9, Kovan_PropertyVariant::FromHash(torch.m_uColour)));
  if (torch.m_bShadowed) set.m_axEntries.push_back(ItemBool(0xF04E43B8, true));
  AddItemName(set, 0x03048CB4, torch.m_sTexture);
  AddItemName(set, 0x9F6F7A18, torch.m_sFalloffTexture);
  return set;
}

Kovan_PropertySetDesc Kovan_ItemSet_Tracer(const Kovan_TracerDesc& tracer) {
  Kovan_PropertySetDesc set = ItemSetNamed(tracer.m_sName, "");
  set.m_axEntries = {ItemFloat(ItemSetKey("InitialRadius"), tracer.m_fInitialRadius), ItemFloat(ItemSetKey("EndRadius"), tracer.m_fEndRadius),
                     ItemFloat(ItemSetKey("NearSpeed"), tracer.m_fNearSpeed),         ItemFloat(ItemSetKey("FarSpeed"), tracer.m_fFarSpeed),
                     ItemFloat(ItemSetKey("DecayRate"), tracer.m_fDecayRate)};
  // The order of the names is the order of m_auColours: index 0 is the initial near colour and
  // index 3 the end far colour.
  const char* colours[4] = {"InitialNearColour", "InitialFarColour", "EndNearColour", "EndFarColour"};
  for (int32_t i = 0; i < 4; ++i)
    set.m_axEntries.push_back(ItemInt(ItemSetKey(colours[i]), static_cast<int32_t>(tracer.m_auColours[i])));
  AddItemName(set, ItemSetKey("TextureTile"), tracer.m_sTexture);
  return set;
}

Kovan_PropertySetDesc Kovan_ItemSet_Bullet(const Kovan_BulletDesc& bullet) {
  Kovan_PropertySetDesc set = ItemSetNamed(bullet.m_sName, "");
  set.m_axEntries = {ItemInt(ItemSetKey("Type"), bullet.m_iType), ItemBool(ItemSetKey("Arc"), bullet.m_bArc), ItemFloat(ItemSetKey("Speed"), bullet.m_fSpeed),
                     ItemFloat(ItemSetKey("Range"), bullet.m_fRange)};
  return set;
}

// Writes a fixed block of entries for every weapon, then adds the ones that depend on the
// description. The fixed values are written even when they are 0 or false, so they are always
// stated in the weapon's own set, whatever its parent holds.
Kovan_PropertySetDesc Kovan_ItemSet_Weapon(const Kovan_WeaponDesc& weapon) {
  Kovan_PropertySetDesc set = ItemSetNamed(weapon.m_sName, weapon.m_sParent);
  // A reference to the set's own list, so what is assigned or pushed through it lands in the set
  // that is returned.
  auto& e = set.m_axEntries;
  e = {ItemInt(0x51DDE356, 0),  // "WeaponType"
       ItemFloat(0x9C42AADB, weapon.m_fRate),
       ItemInt(0xDAD06076, weapon.m_iPellets),
       ItemBool(0x0DC4A956, weapon.m_bAutomatic),
       ItemBool(0x69B9E788, weapon.m_bBurst),
       ItemBool(0xFCEBBDDA, weapon.m_bSingle),
       ItemFloat(0xD36D0396, weapon.m_afRange[0]),
       ItemFloat(0x6E0A9CC7, weapon.m_afRange[2]),
       ItemFloat(0x495E1FEA, weapon.m_afRange[3]),
       ItemFloat(0x824F0C36, weapon.m_afDamage[0]),
       ItemFloat(0x3B649925, weapon.m_afDamage[1]),
       ItemFloat(0x9D4FA080, weapon.m_fConeMin),
       ItemFloat(0x6F448A12, weapon.m_fConeMax),
       ItemFloat(0xD738E4A4, weapon.m_fSpreadStand),
       ItemFloat(ItemSetKey("Ammo.ClipSize"), weapon.m_fClipSize),
       ItemFloat(0x9B21E990, weapon.m_fZoom),
       ItemInt(0x533E1042, weapon.m_iTracerInterval)};
  // The second range value stands apart from the other three because it is optional: a negative
  // one leaves the entry out. The loaded count below works the same way, so a weapon loaded with 0
  // is still written.
  if (weapon.m_afRange[1] >= 0.0f) e.push_back(ItemFloat(0xCE6F0D86, weapon.m_afRange[1]));
  if (weapon.m_fLoaded >= 0.0f) e.push_back(ItemFloat(0xF22A0FB3, weapon.m_fLoaded));
  AddItemName(set, ItemSetKey("AmmoType"), weapon.m_sAmmoType);
  AddItemName(set, 0x8058C81F, weapon.m_sBullet);  // "Projectile.Type"
  AddItemName(set, 0x01591369, weapon.m_sMuzzleFlash);
  AddItemName(set, 0x44E4A0E0, weapon.m_sMuzzleFlashOther);
  AddItemName(set, 0xBC01CE0E, weapon.m_sShotSound);
  // The same sound goes under a second key, so a change to one of these two lines usually concerns
  // the other.
  AddItemName(set, 0x8348AFEC, weapon.m_sShotSound);
  AddItemName(set, 0x27B6127F, weapon.m_sRecoilShake);  // "RecoilCameraShake"
  AddItemName(set, 0xBC039F26, weapon.m_sTracer);
  return set;
}

// Appends one entry for each item to whatever the holder already has, under a key hashed from the
// prefix and a number that starts at 1: with the prefix "Item" the third is "Item03". An empty
// item still gets its entry, with the hash 0, so the items after it keep their numbers.
void Kovan_ItemSet_AddLoadout(Kovan_PropertySetDesc& holder, const char* prefix, const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    char key[64];
    // Room for 63 characters, so a prefix may have up to 61 with two digits. A longer one would
    // have its digits cut off, and different slots could then share a key.
    std::snprintf(key, sizeof key, "%s%02d", prefix, static_cast<int>(i + 1));
    holder.m_axEntries.push_back(Kovan_PropertyEntry_Make(
        ItemSetKey(key), items[i].empty() ? Kovan_PropertyVariant::FromHash(0) : Kovan_PropertyVariant::FromHash(ItemSetKey(items[i]))));
  }
}
