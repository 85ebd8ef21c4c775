/*
 * Builds animation and equipment property sets as descriptions for the property chunk writer. The
 * name tables feed NamedEntries, which pairs a key text with the hash of an animation name;
 * Kovan_AnimSet_Write then hashes the key texts as well and yields the property set. Item and
 * equipment sets skip the text stage and go through AddHash, which drops zero values. Finished
 * sets are gathered into a list of categories, found by hash, with Kovan_PropertyCategories_Add
 * and Kovan_PropertyCategories_Merge. Calls share nothing but the constant tables.
 */
#include "tools/characters/Kovan_WeaponAnimWriter.h"

#include <cstdio>

#include "engine/core/Kovan_Hash.h"

// NamedEntries reads kKovanCoverAnimCount names from here, so the constant has to move with the
// list: a list shorter than the count ends in null pointers, which would then be used as text. A
// changed spelling changes both the key and the animation name it is valued with.
const char* const kKovanCoverAnimNames[kKovanCoverAnimCount] = {
    "Stand: Aim",
    "Stand: Idle Right",
    "Stand: Idle Left",
    "Stand: Idle Pose",
    "Stand: Step Out",
    "Stand: Step Into Cover",
    "Stand: StepInToCrouched",
    "Stand: Move Right: Step",
    "Stand: Move Right: Walk",
    "Stand: Move Right: Jog",
    "Stand: Move Left: Step",
    "Stand: Move Left: Walk",
    "Stand: Move Left: Jog",
    "Stand: Enter Peek Right",
    "Stand: Enter Peek Left",
    "Stand: Peek Right Pose",
    "Stand: Peek Left Pose",
    "Stand: Exit Peek Right",
    "Stand: Exit Peek Left",
    "Stand: Enter BlindFire Right",
    "Stand: Enter BlindFire Left",
    "Stand: BlindFire Right Pose",
    "Stand: BlindFire Left Pose",
    "Stand: Aim Tilt",
    "Stand: Aim Turn",
    "Idle Head Tilt",
    "Idle Head Turn",
    "Stand: Peek Left Tilt",
    "Stand: Peek Left Turn",
    "Stand: Peek Right Tilt",
    "Stand: Peek Right Turn",
    "Crouch: Aim",
    "Crouch: Idle Right",
    "Crouch: Idle Left",
    "Crouch: Idle Pose",
    "Crouch: Step Out",
    "Crouch: Step Into Cover",
    "Crouch: Move Right: Step",
    "Crouch: Move Right: Walk",
    "Crouch: Move Right: Jog",
    "Crouch: Move Left: Step",
    "Crouch: Move Left: Walk",
    "Crouch: Move Left: Jog",
    "Crouch: Enter Peek Right",
    "Crouch: Enter Peek Left",
    "Crouch: Enter Peek Top Right",
    "Crouch: Enter Peek Top Left",
    "Crouch: Peek Right Pose",
    "Crouch: Peek Left Pose",
    "Crouch: Peek Top Pose",
    "Crouch: Exit Peek Right",
    "Crouch: Exit Peek Left",
    "Crouch: Exit Peek Top Right",
    "Crouch: Exit Peek Top Left",
    "Crouch: Enter BlindFire Right",
    "Crouch: Enter BlindFire Left",
    "Crouch: Enter BlindFire Top",
    "Crouch: BlindFire Right Pose",
    "Crouch: BlindFire Left Pose",
    "Crouch: BlindFire Top Pose",
    "Crouch: Aim Tilt",
    "Crouch: Aim Turn",
    "Crouch: Peek Left Tilt",
    "Crouch: Peek Left Turn",
    "Crouch: Peek Right Tilt",
    "Crouch: Peek Right Turn",
    "Crouch: Peek Top Tilt",
    "Crouch: Peek Top Turn",
    "Crouch: Idle Head Tilt",
    "Crouch: Idle Head Turn",
    "Stand: Grenade Blind Left",
    "Stand: Grenade Blind Right",
    "Crouch: Grenade Blind Left",
    "Crouch: Grenade Blind Right",
    "Crouch: Grenade Blind Top",
    "Stand: Grenade Left",
    "Stand: Grenade Right",
    "Crouch: Grenade Top",
    "Crouch: Grenade Left",
    "Crouch: Grenade Right",
    "Stand: Grenade Back To Cover",
    "Crouch: Grenade Back To Cover",
    "Stand: Use Detonator Idle",
    "Stand: Use Detonator Left",
    "Stand: Use Detonator Right",
    "Crouch: Use Detonator Idle",
    "Crouch: Use Detonator Left",
    "Crouch: Use Detonator Right",
    "Crouch: Use Detonator Top",
    "Stand: BlindFire Left Turn",
    "Stand: BlindFire Left Tilt",
    "Stand: BlindFire Right Turn",
    "Stand: BlindFire Right Tilt",
    "Crouch: BlindFire Left Turn",
    "Crouch: BlindFire Left Tilt",
    "Crouch: BlindFire Right Turn",
    "Crouch: BlindFire Right Tilt",
    "Crouch: BlindFire Top Turn",
    "Crouch: BlindFire Top Tilt",
    "Stand: Exit BlindFire Left",
    "Stand: Exit BlindFire Right",
    "Crouch: Exit BlindFire Top",
    "Crouch: Exit BlindFire Left",
    "Crouch: Exit BlindFire Right",
    "Crouch: Reload Idle",
    "Crouch: Reload Short Idle",
    "Crouch: Reload Weapon Idle",
    "Crouch: Reload Short Weapon Idle",
    "Stand: Reload Idle",
    "Stand: Reload Short Idle",
    "Stand: Reload Weapon Idle",
    "Stand: Reload Short Weapon Idle",
    "Stand: NightVision",
    "Crouch: NightVision",
    "Crouch: Swap Weapon Idle",
    "Stand: Swap Weapon Idle",
};

const char* const kKovanTurretAnimNames[kKovanTurretAnimCount] = {
    "Turret: Aim Tilt",     "Turret: Aim Turn",        "Turret: Rifle Mount", "Turret: Rifle Dismount",
    "Turret: Pistol Mount", "Turret: Pistol Dismount", "Turret: Still"};

// Four speeds to a stance, so an entry's index is stance * 4 + speed: "Crouch.Move.Slow" is 1 * 4
// + 1 = 5.
const char* const kKovanLocomotionSetNames[kKovanLocomotionSetCount] = {
    "Idle",
    "Move.Slow",
    "Move.Medium",
    "Move.Fast",
    "Crouch.Idle",
    "Crouch.Move.Slow",
    "Crouch.Move.Medium",
    "Crouch.Move.Fast",
    "Fall.Idle",
    "Fall.Move.Slow",
    "Fall.Move.Medium",
    "Fall.Move.Fast",
    "Ironsights.Idle",
    "Ironsights.Move.Slow",
    "Ironsights.Move.Medium",
    "Ironsights.Move.Fast",
    "Ironsights.Crouch.Idle",
    "Ironsights.Crouch.Move.Slow",
    "Ironsights.Crouch.Move.Medium",
    "Ironsights.Crouch.Move.Fast",
};

// The position is the stance number, so inserting or reordering names shifts the ranges
// Kovan_StanceAnims_Set cuts out: 0 to 2 get no posture, 3 to 15 are used plain and 16 to 35 under
// the cover variants.
const char* const kKovanHumanStanceNames[kKovanHumanStanceCount] = {
    "Dead",
    "InMove",
    "InGamescene",
    "Idle",
    "Move.Slow",
    "Move.Medium",
    "Move.Fast",
    "Idle->Move.Slow",
    "Move.Slow->Idle",
    "Idle->Move.Medium",
    "Move.Medium->Idle",
    "Crouch.Idle",
    "Crouch.Move",
    "Idle->Crouch.Idle",
    "Crouch.Idle->Idle",
    "Panic.Idle",
    "Cover.IdleLeft",
    "Cover.IdleRight",
    "Cover.PeekLeft",
    "Cover.PeekRight",
    "Cover.PeekTop",
    "Cover.Popup",
    "Combat.Kneel",
    "Idle->Cover.Idle",
    "Cover.Idle->Idle",
    "Cover.Idle->PeekLeft",
    "Cover.Idle->PeekRight",
    "Cover.Idle->PeekTop",
    "Cover.PeekTop->Cover.PopUp",
    "Cover.PeekLeft->OutLeft",
    "Cover.PeekRight->OutRight",
    "Cover.PeekLeft->Cover.Idle",
    "Cover.PeekRight->Cover.Idle",
    "Cover.PeekTop->Cover.Idle",
    "Cover.PopUp->Cover.Idle",
    "Combat.Kneel->Idle",
};

namespace {

// The keys under which an item set names its animation sets; the values stored there are set
// hashes, not animation names.
constexpr uint32_t kLocomotionKey = 0x46A79329;
constexpr uint32_t kOthersLocomotionKey = 0xE3C6E3AE;
constexpr uint32_t kCoverKey = 0x3AC68D69;
constexpr uint32_t kTurretKey = 0x3B606D7E;
constexpr uint32_t kStanceKey = 0xE42FBEBD;
constexpr uint32_t kOthersStanceKey = 0x4B1B8387;
// Index of "Cover.IdleLeft" in kKovanHumanStanceNames; it has to follow that name if the table
// changes.
constexpr int32_t kFirstCoverStance = 16;

// Every name under keyPrefix + name + keySuffix, each valued with the hash of animPrefix + keyPrefix + name.
Kovan_AnimSetDesc NamedEntries(uint32_t setHash, const char* keyPrefix, const char* keySuffix,
                               const char* const* names, int32_t count, const std::string& animPrefix) {
  Kovan_AnimSetDesc set;
  set.m_uSetHash = setHash;
  for (int32_t i = 0; i < count; ++i) {
    // The suffix goes on the key only. With the prefix "man_", the locomotion name "Crouch.Idle"
    // gives the key "Crouch.Idle:Posture" and the hash of "man_Crouch.Idle". The key stays text
    // here, so a caller can still add to or change the list before it is hashed.
    set.m_axKeys.push_back({std::string(keyPrefix) + names[i] + keySuffix,
                            Kovan_Hash_NameNoCase((animPrefix + keyPrefix + names[i]).c_str())});
  }
  return set;
}

void AddHash(Kovan_PropertySetDesc& set, uint32_t key, uint32_t value) {
  // Zero stands for "not set": the key is left out instead of being written with a zero hash.
  if (value != 0)
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value)));
}

}  // namespace

Kovan_PropertySetDesc Kovan_AnimSet_Write(const Kovan_AnimSetDesc& desc) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = desc.m_uSetHash;
  // The values are hashes already, so only the keys are hashed here. Entries keep the order of the
  // list, repeated keys are not merged, and a zero value is written, unlike in AddHash.
  for (const auto& [key, value] : desc.m_axKeys) {
    set.m_axEntries.push_back(
        Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key.c_str()), Kovan_PropertyVariant::FromHash(value)));
  }
  return set;
}

Kovan_AnimSetDesc Kovan_WeaponAnims_CoverSet(uint32_t setHash, const std::string& animPrefix) {
  // The prefix is joined without a separator: the first key is "CoverStand: Aim", valued with the
  // hash of animPrefix + "CoverStand: Aim".
  return NamedEntries(setHash, "Cover", "", kKovanCoverAnimNames, kKovanCoverAnimCount, animPrefix);
}

Kovan_AnimSetDesc Kovan_WeaponAnims_TurretSet(uint32_t setHash, const std::string& animPrefix) {
  // The table's names begin with "Turret: " themselves, so the first key reads "TurretTurret: Aim
  // Tilt".
  return NamedEntries(setHash, "Turret", "", kKovanTurretAnimNames, kKovanTurretAnimCount, animPrefix);
}

Kovan_AnimSetDesc Kovan_WeaponAnims_LocomotionSet(uint32_t setHash, const std::string& animPrefix) {
  return NamedEntries(setHash, "", ":Posture", kKovanLocomotionSetNames, kKovanLocomotionSetCount,
                      animPrefix);
}

Kovan_AnimSetDesc Kovan_StanceAnims_Set(uint32_t setHash, const std::string& animPrefix) {
  Kovan_AnimSetDesc set =
      NamedEntries(setHash, "", ":Posture", kKovanHumanStanceNames + 3, kFirstCoverStance - 3, animPrefix);
  // Each pass adds the 20 cover stances, so the set ends with 13 + 2 * 20 = 53 keys. The variant
  // is passed as key prefix and therefore enters the animation name too:
  // "LowCover~Cover.IdleLeft:Posture" holds the hash of animPrefix + "LowCover~Cover.IdleLeft".
  for (const char* variant : {"LowCover~", "HighCover~"}) {
    Kovan_AnimSetDesc cover =
        NamedEntries(setHash, variant, ":Posture", kKovanHumanStanceNames + kFirstCoverStance,
                     kKovanHumanStanceCount - kFirstCoverStance, animPrefix);
    set.m_axKeys.insert(set.m_axKeys.end(), cover.m_axKeys.begin(), cover.m_axKeys.end());
  }
  return set;
}

Kovan_PropertySetDesc Kovan_WeaponAnims_ItemSet(const Kovan_WeaponItemDesc& item) {
  Kovan_PropertySetDesc set;
  // The weapon key is the set's own hash, so it is set even when every reference below is zero and
  // the set stays empty.
  set.m_uSetHash = item.m_uWeaponKey;
  AddHash(set, kLocomotionKey, item.m_uLocomotion);
  AddHash(set, kOthersLocomotionKey, item.m_uOthersLocomotion);
  AddHash(set, kCoverKey, item.m_uCover);
  AddHash(set, kTurretKey, item.m_uTurret);
  AddHash(set, kStanceKey, item.m_uStance);
  AddHash(set, kOthersStanceKey, item.m_uOthersStance);
  return set;
}

Kovan_PropertyCategoryDesc Kovan_Equipment_Write(const std::vector<Kovan_EquipmentDesc>& sets) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = Kovan_Hash_NameNoCase("Equipment");
  for (const Kovan_EquipmentDesc& desc : sets) {
    Kovan_PropertySetDesc set;
    set.m_uSetHash = desc.m_uSetHash;
    // A point with a zero model gets no entry; the set itself is still added, even if that leaves
    // it empty.
    for (const auto& [point, model] : desc.m_axModels) AddHash(set, point, model);
    category.m_axSets.push_back(std::move(set));
  }
  return category;
}

Kovan_PropertyCategoryDesc Kovan_EquipmentSets_Write(uint32_t setHash,
                                                     const std::vector<uint32_t>& equipment) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = setHash;
  for (size_t i = 0; i < equipment.size(); ++i) {
    char key[32];
    // Numbers run from 01 to 99 and then start again at 01, which keeps them at two digits. The
    // number comes from the position in the list, so a zero leaves a gap: {a, 0, b} gives
    // "Equipment01" and "Equipment03".
    std::snprintf(key, sizeof(key), "Equipment%02d", static_cast<int>(i % 99) + 1);
    AddHash(set, Kovan_Hash_NameNoCase(key), equipment[i]);
  }
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = Kovan_Hash_NameNoCase("Equipment Sets");
  category.m_axSets.push_back(std::move(set));
  return category;
}

void Kovan_PropertyCategories_Add(std::vector<Kovan_PropertyCategoryDesc>& categories, uint32_t categoryHash,
                                  Kovan_PropertySetDesc set) {
  for (Kovan_PropertyCategoryDesc& category : categories) {
    // The first category with the hash takes the set. Sets are not compared, so adding the same
    // set hash twice leaves two sets in the category.
    if (category.m_uHash == categoryHash) {
      category.m_axSets.push_back(std::move(set));
      return;
    }
  }
  // A category made here gets only its hash; its other members keep their defaults.
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = categoryHash;
  category.m_axSets.push_back(std::move(set));
  categories.push_back(std::move(category));
}

void Kovan_PropertyCategories_Merge(std::vector<Kovan_PropertyCategoryDesc>& categories,
                                    Kovan_PropertyCategoryDesc category) {
  // The sets are moved out of the by-value parameter, so a caller's own copy stays whole. Only the
  // hash and the sets carry over, and a category without sets adds nothing to the list.
  for (Kovan_PropertySetDesc& set : category.m_axSets)
    Kovan_PropertyCategories_Add(categories, category.m_uHash, std::move(set));
}
