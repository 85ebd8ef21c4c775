#pragma once
// What the damage types' property sets (category "Damage", set = the damage type's hash)
// tell beyond the damage model: the channel an object responds to with its multiplier,
// and whether a blast marks plants. A plant instance keeps one damage byte (0 to 100) per
// channel its type names; a blast's effect record (0x808D) raises the bytes of the
// instances whose collision boxes its rays from the centre meet, by the falloff between
// the inner and the outer radius.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kBHFoliageChannels = 2;
inline constexpr int32_t kBHFoliageNoChannel = -1;
inline constexpr uint8_t kBHFoliageMaxDamage = 100;
inline constexpr uint32_t kBHFoliageDamageBytes = 8;

// A damage type's set as these consumers read it; a missing set reads as the defaults.
struct BH_DamageTypeInfo {
  bool m_abMarksPlants[kBHFoliageChannels] = {false, false};
  uint32_t m_uChannel = 0;
  float m_fMultiplier = 1.0f;
};
BH_DamageTypeInfo BH_DamageType_Read(uint32_t damageType);

// The channels one object responds to and their multipliers.
class BH_DamageChannelTable {
 public:
  void Clear() { m_xChannels.clear(); }
  // The channel of `damageType`'s set with its multiplier, when the type names one and the
  // table has none for it yet; whether it was inserted (type 0 adds nothing and answers
  // true).
  bool AddFromDamageType(uint32_t damageType);
  // 1 for a channel the table does not hold.
  float GetMultiplier(uint32_t channel) const;
  int32_t GetCount() const { return static_cast<int32_t>(m_xChannels.size()); }

 private:
  std::map<uint32_t, float> m_xChannels;
};

// A plant type as the blast sees it: the index of its damage byte per channel (or none)
// and its collision boxes about the instance's position.
struct BH_FoliageType {
  int32_t m_aiDamageByte[kBHFoliageChannels] = {kBHFoliageNoChannel, kBHFoliageNoChannel};
  std::vector<Kovan_Bounds> m_axBoxes;
};

struct BH_FoliageInstance {
  Kovan_Vector3 m_xPosition;
  // The 3x3 turn, row by row, in 32nds.
  int8_t m_aiOrientation[9] = {32, 0, 0, 0, 32, 0, 0, 0, 32};
  uint8_t m_auDamage[kBHFoliageDamageBytes] = {};
};

Kovan_Matrix33 BH_Foliage_InstanceOrientation(const int8_t (&orientation)[9]);

// The blast part of 0x808D: damage type, attacker, centre, radii and damage.
struct BH_FoliageBlast {
  uint32_t m_uDamageType = 0;
  uint32_t m_uAttacker = 999;
  Kovan_Vector3 m_xCentre;
  float m_fInnerRadius = 0.0f;
  float m_fOuterRadius = 0.0f;
  float m_fDamage = 0.0f;
};
// False for a record shorter than 48 bytes.
bool BH_FoliageBlast_FromRecord(const uint8_t* record, uint32_t length, BH_FoliageBlast* out);

// The blast's marks on one instance; the number of boxes it met (each raised the byte).
int32_t BH_Foliage_ApplyBlast(const BH_FoliageBlast& blast, const BH_FoliageType& type,
                              BH_FoliageInstance* instance);
