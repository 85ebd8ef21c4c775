#pragma once
// Writers of the weapons' and humans' animation property sets: a weapon's item set
// (category 0xFE9347E4, set = the weapon key) naming its locomotion, cover, turret,
// stance and sweeping animation sets; those sets (category 0x4E65E1C1: keys named by
// text, animation name hashes as values); the type-0x8032 stance sets; and the
// "Equipment" and "Equipment Sets" sets a human puts on its model.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr uint32_t kKovanItemsCategory = 0xFE9347E4;
inline constexpr uint32_t kKovanAnimationCategory = 0x4E65E1C1;
inline constexpr uint32_t kKovanTypedStanceCategory = 0xEBAD23C2;
inline constexpr uint32_t kKovanSweepCategory = 0x9AA8F0A2;
inline constexpr int32_t kKovanCoverAnimCount = 116;
inline constexpr int32_t kKovanTurretAnimCount = 7;
inline constexpr int32_t kKovanLocomotionSetCount = 20;
inline constexpr int32_t kKovanHumanStanceCount = 36;

// The entry names of the cover and turret tables, in table order; the locomotion set
// names by stance (standing, crouching, falling, aiming, aiming crouched) then speed;
// the cover graph's stance names.
extern const char* const kKovanCoverAnimNames[kKovanCoverAnimCount];
extern const char* const kKovanTurretAnimNames[kKovanTurretAnimCount];
extern const char* const kKovanLocomotionSetNames[kKovanLocomotionSetCount];
extern const char* const kKovanHumanStanceNames[kKovanHumanStanceCount];

// An animation set: keys by their text, each with an animation name hash.
struct Kovan_AnimSetDesc {
  uint32_t m_uSetHash = 0;
  std::vector<std::pair<std::string, uint32_t>> m_axKeys;
};
Kovan_PropertySetDesc Kovan_AnimSet_Write(const Kovan_AnimSetDesc& set);

// The cover set with all 116 entries under the "Cover" prefix, each the hash of
// `animPrefix` + the entry's name; the turret set likewise under "Turret".
Kovan_AnimSetDesc Kovan_WeaponAnims_CoverSet(uint32_t setHash, const std::string& animPrefix);
Kovan_AnimSetDesc Kovan_WeaponAnims_TurretSet(uint32_t setHash, const std::string& animPrefix);
// The 20 locomotion sets' postures ("Crouch.Move.Slow:Posture" = hash of animPrefix +
// "Crouch.Move.Slow").
Kovan_AnimSetDesc Kovan_WeaponAnims_LocomotionSet(uint32_t setHash, const std::string& animPrefix);
// The cover graph's stance postures of stances 3..35, cover stances under both variant
// prefixes ("LowCover~", "HighCover~") whether the stance has the variant or not.
Kovan_AnimSetDesc Kovan_StanceAnims_Set(uint32_t setHash, const std::string& animPrefix);

// A weapon's item set; a zero leaves its key out.
struct Kovan_WeaponItemDesc {
  uint32_t m_uWeaponKey = 0;
  uint32_t m_uLocomotion = 0;        // the local player's character
  uint32_t m_uOthersLocomotion = 0;  // everyone else, multiplayer only (also the sweeping set's key)
  uint32_t m_uCover = 0;
  uint32_t m_uTurret = 0;
  uint32_t m_uStance = 0;  // stance table 0 and 1
  uint32_t m_uOthersStance = 0;
};
Kovan_PropertySetDesc Kovan_WeaponAnims_ItemSet(const Kovan_WeaponItemDesc& item);

// An "Equipment" set: the model (hierarchy hash) of each attach point, keyed by the
// point's name hash ("helmet", 0x0032A245, ..., "pony_tail").
struct Kovan_EquipmentDesc {
  uint32_t m_uSetHash = 0;
  std::vector<std::pair<uint32_t, uint32_t>> m_axModels;
};
Kovan_PropertyCategoryDesc Kovan_Equipment_Write(const std::vector<Kovan_EquipmentDesc>& sets);
// An "Equipment Sets" set: the "Equipment" sets to choose from, numbered from
// "Equipment01".
Kovan_PropertyCategoryDesc Kovan_EquipmentSets_Write(uint32_t setHash,
                                                     const std::vector<uint32_t>& equipment);

// Appends the set to the category of that hash in the list, adding the category when
// it is not there yet.
void Kovan_PropertyCategories_Add(std::vector<Kovan_PropertyCategoryDesc>& categories, uint32_t categoryHash,
                                  Kovan_PropertySetDesc set);
// Every set of the category, added so; a reader replaces a category it meets twice.
void Kovan_PropertyCategories_Merge(std::vector<Kovan_PropertyCategoryDesc>& categories,
                                    Kovan_PropertyCategoryDesc category);
