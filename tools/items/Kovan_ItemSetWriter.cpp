#include "tools/items/Kovan_ItemSetWriter.h"

#include <cstdio>

#include "engine/core/Kovan_Hash.h"

namespace {

uint32_t H(const std::string& name) { return Kovan_Hash_NameNoCase(name.c_str()); }

Kovan_PropertyEntryDesc Float(uint32_t key, float value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromFloat(value));
}
Kovan_PropertyEntryDesc Int(uint32_t key, int32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromInt(value));
}
Kovan_PropertyEntryDesc Bool(uint32_t key, bool value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromBool(value));
}
Kovan_PropertyEntryDesc Names(uint32_t key, const std::string& name) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(H(name)));
}

Kovan_PropertySetDesc Named(const std::string& name, const std::string& parent) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(name);
  set.m_uParentKey = parent.empty() ? 0 : H(parent);
  set.m_sName = name;
  return set;
}

void AddName(Kovan_PropertySetDesc& set, uint32_t key, const std::string& name) {
  if (!name.empty()) set.m_axEntries.push_back(Names(key, name));
}

}  // namespace

Kovan_PropertySetDesc Kovan_ItemSet_AmmoRoot() { return Named(kKovanAmmoTypeSet, ""); }

Kovan_PropertySetDesc Kovan_ItemSet_AmmoKind(const Kovan_AmmoKindDesc& kind) {
  Kovan_PropertySetDesc set = Named(kind.m_sName, kind.m_sParent);
  set.m_axEntries = {Float(H("InitialQuantity"), kind.m_fInitial), Float(H("MaxQuantity"), kind.m_fMaximum)};
  return set;
}

Kovan_PropertySetDesc Kovan_ItemSet_Tracer(const Kovan_TracerDesc& tracer) {
  Kovan_PropertySetDesc set = Named(tracer.m_sName, "");
  set.m_axEntries = {Float(H("InitialRadius"), tracer.m_fInitialRadius), Float(H("EndRadius"), tracer.m_fEndRadius),
                     Float(H("NearSpeed"), tracer.m_fNearSpeed),         Float(H("FarSpeed"), tracer.m_fFarSpeed),
                     Float(H("DecayRate"), tracer.m_fDecayRate)};
  const char* colours[4] = {"InitialNearColour", "InitialFarColour", "EndNearColour", "EndFarColour"};
  for (int32_t i = 0; i < 4; ++i)
    set.m_axEntries.push_back(Int(H(colours[i]), static_cast<int32_t>(tracer.m_auColours[i])));
  AddName(set, H("TextureTile"), tracer.m_sTexture);
  return set;
}

Kovan_PropertySetDesc Kovan_ItemSet_Bullet(const Kovan_BulletDesc& bullet) {
  Kovan_PropertySetDesc set = Named(bullet.m_sName, "");
  set.m_axEntries = {Int(H("Type"), bullet.m_iType), Bool(H("Arc"), bullet.m_bArc), Float(H("Speed"), bullet.m_fSpeed),
                     Float(H("Range"), bullet.m_fRange)};
  return set;
}

Kovan_PropertySetDesc Kovan_ItemSet_Weapon(const Kovan_WeaponDesc& weapon) {
  Kovan_PropertySetDesc set = Named(weapon.m_sName, weapon.m_sParent);
  auto& e = set.m_axEntries;
  e = {Int(0x51DDE356, 0),  // "WeaponType"
       Float(0x9C42AADB, weapon.m_fRate),
       Int(0xDAD06076, weapon.m_iPellets),
       Bool(0x0DC4A956, weapon.m_bAutomatic),
       Bool(0x69B9E788, weapon.m_bBurst),
       Bool(0xFCEBBDDA, weapon.m_bSingle),
       Float(0xD36D0396, weapon.m_afRange[0]),
       Float(0x6E0A9CC7, weapon.m_afRange[2]),
       Float(0x495E1FEA, weapon.m_afRange[3]),
       Float(0x824F0C36, weapon.m_afDamage[0]),
       Float(0x3B649925, weapon.m_afDamage[1]),
       Float(0x9D4FA080, weapon.m_fConeMin),
       Float(0x6F448A12, weapon.m_fConeMax),
       Float(0xD738E4A4, weapon.m_fSpreadStand),
       Float(H("Ammo.ClipSize"), weapon.m_fClipSize),
       Float(0x9B21E990, weapon.m_fZoom),
       Int(0x533E1042, weapon.m_iTracerInterval)};
  if (weapon.m_afRange[1] >= 0.0f) e.push_back(Float(0xCE6F0D86, weapon.m_afRange[1]));
  if (weapon.m_fLoaded >= 0.0f) e.push_back(Float(0xF22A0FB3, weapon.m_fLoaded));
  AddName(set, H("AmmoType"), weapon.m_sAmmoType);
  AddName(set, 0x8058C81F, weapon.m_sBullet);  // "Projectile.Type"
  AddName(set, 0x01591369, weapon.m_sMuzzleFlash);
  AddName(set, 0x44E4A0E0, weapon.m_sMuzzleFlashOther);
  AddName(set, 0xBC01CE0E, weapon.m_sShotSound);
  AddName(set, 0x8348AFEC, weapon.m_sShotSound);
  AddName(set, 0x27B6127F, weapon.m_sRecoilShake);  // "RecoilCameraShake"
  AddName(set, 0xBC039F26, weapon.m_sTracer);
  return set;
}

void Kovan_ItemSet_AddLoadout(Kovan_PropertySetDesc& holder, const char* prefix, const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    char key[64];
    std::snprintf(key, sizeof key, "%s%02d", prefix, static_cast<int>(i + 1));
    holder.m_axEntries.push_back(Kovan_PropertyEntry_Make(
        H(key), items[i].empty() ? Kovan_PropertyVariant::FromHash(0) : Kovan_PropertyVariant::FromHash(H(items[i]))));
  }
}
