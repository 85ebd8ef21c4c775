/*
 * Reads damage types from the property database and applies them in two ways: as a table of
 * channel multipliers for an object, and as blast damage on plants. For plants, a record becomes a
 * BH_FoliageBlast, and BH_Foliage_ApplyBlast sends a ray from its centre towards the instance and
 * raises the damage bytes of the channels the type marks.
 */
#include "game/objects/BH_DamageChannels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/world/volume/Kovan_Collision_Primitives.h"
#include "game/objects/BH_RecordImage.h"

namespace {

constexpr uint32_t kSecondChannelKey = 0x4D0A6A11;
constexpr uint32_t kChannelKey = 0x9643CB29;
constexpr uint32_t kBlastRecordBytes = 48;

uint32_t H(const char* key) { return Kovan_Hash_NameNoCase(key); }

// For a pure rotation the transpose is the inverse, so this takes a world vector into the frame of
// the turned box.
Kovan_Vector3 TransposeTimes(const Kovan_Matrix33& m, const Kovan_Vector3& v) {
  return {m.m[0][0] * v.x + m.m[1][0] * v.y + m.m[2][0] * v.z,
          m.m[0][1] * v.x + m.m[1][1] * v.y + m.m[2][1] * v.z,
          m.m[0][2] * v.x + m.m[1][2] * v.y + m.m[2][2] * v.z};
}

// The distance along the ray at which it enters the box placed at the instance and
// turned by it; false when it misses.
bool RayMeetsBox(const Kovan_Vector3& from, const Kovan_Vector3& along, const Kovan_Bounds& box,
                 const BH_FoliageInstance& instance, float* distance) {
  const Kovan_Matrix33 turn = BH_Foliage_InstanceOrientation(instance.m_aiOrientation);
  // The box stays put and the ray is moved into its frame instead. The origin is made relative to
  // the instance before it is turned; the direction is turned but not shifted. A rotation keeps
  // lengths, so the distance found also holds along the world ray.
  const Kovan_Vector3 origin = TransposeTimes(turn, from - instance.m_xPosition);
  const Kovan_Vector3 direction = TransposeTimes(turn, along);
  Kovan_Vector3 point, normal;
  bool inside = false;
  return Kovan_Collision_RayBox(origin, direction, box, distance, &point, &inside, &normal);
}

// The new value of a damage byte the blast met at `hit`: the falloff share of the damage
// added, kept within 0 to 100. Radii that leave no falloff band give the whole damage.
uint8_t Raised(uint8_t before, const BH_FoliageBlast& blast, float hit) {
  const float band = blast.m_fOuterRadius - blast.m_fInnerRadius;
  const float share = band > 0.0f ? (hit - blast.m_fInnerRadius) / band : 1.0f;
  // Limiting the sum before rounding keeps the cast to a byte in range: 97 plus 10 ends at 100.
  const float after = std::clamp(share * blast.m_fDamage + static_cast<float>(before), 0.0f,
                                 static_cast<float>(kBHFoliageMaxDamage));
  return static_cast<uint8_t>(std::lround(after));
}

}  // namespace

BH_DamageTypeInfo BH_DamageType_Read(uint32_t damageType) {
  BH_DamageTypeInfo info;
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(H("Damage"), damageType);
  if (set == nullptr) return info;
  info.m_abMarksPlants[0] = set->GetInt(H("BotanicalDamage"), 0) != 0;
  info.m_abMarksPlants[1] = set->GetInt(kSecondChannelKey, 0) != 0;
  info.m_uChannel = set->GetUInt(kChannelKey, 0);
  info.m_fMultiplier = set->GetFloat(H("DamageMultiplier"), 1.0f);
  return info;
}

bool BH_DamageChannelTable::AddFromDamageType(uint32_t damageType) {
  if (damageType == 0) return true;
  const BH_DamageTypeInfo info = BH_DamageType_Read(damageType);
  if (info.m_uChannel == 0) return false;
  // emplace keeps the first entry: if a channel is held at 2.0 and another type names it with 0.5,
  // the answer is false and the multiplier stays 2.0.
  return m_xChannels.emplace(info.m_uChannel, info.m_fMultiplier).second;
}

float BH_DamageChannelTable::GetMultiplier(uint32_t channel) const {
  const auto found = m_xChannels.find(channel);
  return found == m_xChannels.end() ? 1.0f : found->second;
}

Kovan_Matrix33 BH_Foliage_InstanceOrientation(const int8_t (&orientation)[9]) {
  Kovan_Matrix33 m;
  // The index splits into row and column, so entry 5 lands in row 1, column 2; a stored 32 becomes
  // 1.0 and -16 becomes -0.5.
  for (int32_t i = 0; i < 9; ++i) m.m[i / 3][i % 3] = static_cast<float>(orientation[i]) / 32.0f;
  return m;
}

bool BH_FoliageBlast_FromRecord(const uint8_t* record, uint32_t length, BH_FoliageBlast* out) {
  if (record == nullptr || length < kBlastRecordBytes) return false;
  const BH_ImageReader r{record};
  out->m_uDamageType = r.Word(4);
  out->m_uAttacker = r.Word(8);
  out->m_xCentre = r.Vector(20);
  out->m_fInnerRadius = r.Float(32);
  out->m_fOuterRadius = r.Float(36);
  out->m_fDamage = r.Float(40);
  return true;
}

int32_t BH_Foliage_ApplyBlast(const BH_FoliageBlast& blast, const BH_FoliageType& type,
                              BH_FoliageInstance* instance) {
  // Written as a negated comparison so that a NaN damage is turned away along with zero and
  // negative ones.
  if (!(blast.m_fDamage > 0.0f)) return 0;
  const BH_DamageTypeInfo info = BH_DamageType_Read(blast.m_uDamageType);
  Kovan_Vector3 along = instance->m_xPosition - blast.m_xCentre;
  const float reach = along.Normalise();
  int32_t met = 0;
  for (uint32_t channel = 0; channel < kBHFoliageChannels; ++channel) {
    const int32_t index = type.m_aiDamageByte[channel];
    if (!info.m_abMarksPlants[channel] || index < 0 || index >= static_cast<int32_t>(kBHFoliageDamageBytes))
      continue;
    for (const Kovan_Bounds& box : type.m_axBoxes) {
      float hit = 0.0f;
      // A box entered at or beyond the instance's own position does not count.
      if (!RayMeetsBox(blast.m_xCentre, along, box, *instance, &hit) || hit >= reach) continue;
      // The byte is read afresh for each box, so several boxes met add up, within the limit of
      // 100.
      instance->m_auDamage[index] = Raised(instance->m_auDamage[index], blast, hit);
      ++met;
    }
  }
  return met;
}
