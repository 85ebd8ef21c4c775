#include "tools/sample/Kovan_SampleHumanTables.h"

#include <string>

#include "engine/core/Kovan_Hash.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

uint32_t H(const std::string& name) { return Kovan_Hash_NameNoCase(name.c_str()); }

}  // namespace

void Kovan_SampleHumanTables_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories) {
  const std::string weapon = kKovanSampleWeapon;
  Kovan_WeaponItemDesc item;
  item.m_uWeaponKey = H(weapon);
  item.m_uLocomotion = H(weapon + ".Locomotion");
  item.m_uCover = H(weapon + ".Cover");
  item.m_uTurret = H(weapon + ".Turret");
  item.m_uStance = H(weapon + ".Stances");
  // Its stances for the player's soldier and for those the AI runs (unalerted ones read
  // the second table).
  item.m_uOthersStance = item.m_uStance;
  // The rifle fires 8 rounds a second while the trigger is held, from a clip of 30, with
  // 60 rounds in reserve.
  Kovan_PropertySetDesc rifle = Kovan_WeaponAnims_ItemSet(item);
  rifle.m_axEntries.push_back(Kovan_PropertyEntry_Make(H("Automatic"), Kovan_PropertyVariant::FromBool(true)));
  rifle.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(H("ShotsPerSecond"), Kovan_PropertyVariant::FromFloat(kKovanSampleRifleRate)));
  rifle.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(H("ClipSize"), Kovan_PropertyVariant::FromInt(kKovanSampleRifleClip)));
  rifle.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(H("Ammo"), Kovan_PropertyVariant::FromInt(kKovanSampleRifleReserve)));
  // The whizz of one of its rounds passing the player close by.
  rifle.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(H("NearMissSound"), Kovan_PropertyVariant::FromHash(H("Sample.Rifle.NearMiss"))));
  // One mantle entry: edges up to 1.2 above the feet and over 1 wide.
  rifle.m_axEntries.push_back(
      Kovan_PropertyEntry_Make(H("Mantle1"), Kovan_PropertyVariant::FromHash(H(kKovanSampleRifleMantle))));
  Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, rifle);
  Kovan_PropertySetDesc mantle;
  mantle.m_uSetHash = H(kKovanSampleRifleMantle);
  mantle.m_sName = kKovanSampleRifleMantle;
  mantle.m_axEntries = {
      Kovan_PropertyEntry_Make(H("MaxHeight"), Kovan_PropertyVariant::FromFloat(kKovanSampleMantleMaxHeight)),
      Kovan_PropertyEntry_Make(H("MinWidth"), Kovan_PropertyVariant::FromFloat(kKovanSampleMantleMinWidth)),
      Kovan_PropertyEntry_Make(H("FirstPersonAnim"), Kovan_PropertyVariant::FromHash(H("FP_Mantle_Low"))),
      Kovan_PropertyEntry_Make(H("ThirdPersonAnim"), Kovan_PropertyVariant::FromHash(H(kKovanSampleMantleAnimation)))};
  Kovan_PropertyCategories_Add(categories, H("Moves Human"), mantle);
  const std::string animations = weapon + "_";
  // Every stance looks with the same tilt and turn.
  Kovan_AnimSetDesc stances = Kovan_StanceAnims_Set(item.m_uStance, animations);
  stances.m_axKeys.push_back({":AimDownToUp", H(kKovanSampleLookTilt)});
  stances.m_axKeys.push_back({":AimRightToLeft", H(kKovanSampleLookTurn)});
  for (const Kovan_AnimSetDesc& set : {Kovan_WeaponAnims_LocomotionSet(item.m_uLocomotion, animations),
                                       Kovan_WeaponAnims_CoverSet(item.m_uCover, animations),
                                       Kovan_WeaponAnims_TurretSet(item.m_uTurret, animations), stances}) {
    Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory, Kovan_AnimSet_Write(set));
  }
  Kovan_PropertyCategories_Merge(
      categories, Kovan_Equipment_Write({{H(kKovanSampleEquipment), {{H("helmet"), H("Sample.Helmet")}}}}));
  Kovan_PropertyCategories_Merge(
      categories, Kovan_EquipmentSets_Write(H(kKovanSampleEquipmentSets), {H(kKovanSampleEquipment)}));
}
