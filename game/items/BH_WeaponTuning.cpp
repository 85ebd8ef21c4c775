/*
 * Fills a weapon's tuning from its property set and answers two questions from it: the damage at a
 * distance and the starting fire mode. Load uses each member's present value as the fallback for
 * its key, so defaults survive wherever the set is silent. Some values derive from others read
 * earlier in Load, so the order of those reads matters.
 */
#include "game/items/BH_WeaponTuning.h"

#include <initializer_list>
#include <utility>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr uint32_t kKickKeys[kBHKickValues] = {0x59FABD65, 0x700C8AAB, 0xD23CB27C, 0x0DFDA4F1, 0xCC6FD88A,
                                               0x8B9D1050, 0xDD3F836F, 0x068ABF01, 0xDC5E6742, 0x684327E1};
constexpr uint32_t kRangeKeys[4] = {0xD36D0396, 0xCE6F0D86, 0x6E0A9CC7, 0x495E1FEA};

void ReadFloat(const Kovan_PropertySet& set, uint32_t key, float* value) { *value = set.GetFloat(key, *value); }

// The fallback is turned into degrees first because the result is scaled back to radians: a
// default of 0.1745 goes in as 10 and returns as 0.1745.
void ReadAngle(const Kovan_PropertySet& set, uint32_t key, float* value) {
  *value = set.GetFloat(key, *value / kRadiansPerDegree) * kRadiansPerDegree;
}

// An absent key leaves the value alone, and any nonzero value counts as on.
void ReadSwitch(const Kovan_PropertySet& set, uint32_t key, bool* value) {
  Kovan_PropertyVariant variant;
  if (set.Lookup(key, &variant)) *value = variant.m_uValue != 0;
}

}  // namespace

void BH_WeaponTuning::Load(const Kovan_PropertySet* set) {
  if (set == nullptr) return;
  ReadFloat(*set, 0x9C42AADB, &m_fRate);
  m_iPellets = set->GetInt(0xDAD06076, m_iPellets);
  for (auto [key, bit] : {std::pair{0x0DC4A956u, kBHFireAutomatic}, std::pair{0x69B9E788u, kBHFireBurst},
                          std::pair{0xFCEBBDDAu, kBHFireSingle}}) {
    // Reset for each key, so a mode the set does not name adds no bit.
    bool on = false;
    ReadSwitch(*set, key, &on);
    if (on) m_uFireModes |= bit;
  }
  for (int32_t i = 0; i < 4; ++i) ReadFloat(*set, kRangeKeys[i], &m_afRange[i]);
  Kovan_PropertyVariant mid;
  // Runs after the loop because it copies the R1 just read; otherwise R2 would keep its own
  // default.
  if (!set->Lookup(kRangeKeys[1], &mid)) m_afRange[1] = m_afRange[0];
  ReadFloat(*set, 0x824F0C36, &m_afDamage[0]);
  ReadFloat(*set, 0x3B649925, &m_afDamage[1]);
  ReadFloat(*set, 0x554CD5DE, &m_fSpreadCooldown);
  ReadFloat(*set, 0x9E05EFBE, &m_fSpreadRiseFiring);
  ReadFloat(*set, 0x214F581E, &m_fSpreadRiseFiringAiming);
  ReadAngle(*set, 0x75480830, &m_fConeAiming);
  ReadAngle(*set, 0x9D4FA080, &m_fConeNotAiming);
  ReadAngle(*set, 0x6F448A12, &m_fConeWide);
  ReadAngle(*set, 0x4A669D39, &m_fConeForced);
  ReadFloat(*set, 0xD738E4A4, &m_fSpreadStand);
  ReadFloat(*set, 0x376109C5, &m_fSpreadMoveCrouch);
  ReadFloat(*set, 0xC85080FB, &m_fSpreadMoveStand);
  ReadFloat(*set, 0x95BFDB22, &m_fSpreadMoveAim);
  for (int32_t i = 0; i < kBHKickValues; ++i) ReadFloat(*set, kKickKeys[i], &m_afKick[i]);
  ReadFloat(*set, 0x9B21E990, &m_fZoom);
  // The key is read as a hash first, then as a plain unsigned number, then left at its default.
  m_uProjectile = set->GetHash(0x8058C81F, set->GetUInt(0x8058C81F, m_uProjectile));
  ReadSwitch(*set, 0x90603A3B, &m_bCanReload);
  ReadSwitch(*set, 0x3B3FBE7D, &m_bAutoReload);
  ReadSwitch(*set, 0xF387E17A, &m_bAltMuzzle);
  ReadFloat(*set, 0x718F0A8F, &m_fReloadSpeed);
  static const uint32_t kClipSizeKey = Kovan_Hash_NameNoCase("Ammo.ClipSize");
  static const uint32_t kAmmoTypeKey = Kovan_Hash_NameNoCase("AmmoType");
  m_fClipSize = set->GetFloat(kClipSizeKey, static_cast<float>(set->GetInt(kClipSizeKey, 1)));
  // Needs the clip size read above: a set without a loaded count starts with a full clip, cut to a
  // whole number (7.5 gives 7).
  m_fLoaded = set->GetFloat(0xF22A0FB3, static_cast<float>(set->GetInt(0xF22A0FB3, static_cast<int32_t>(m_fClipSize))));
  m_uAmmoKind = set->GetHash(kAmmoTypeKey, 0);
  m_iDisplayIndex = set->GetInt(0xC1CA08A0, m_iDisplayIndex);
  m_iSlotType = set->GetInt(0x86B33054, m_iSlotType);
}

// With damage 50 to 10 and ranges 10, 30, 900 and 1000, distance 20 gives 50 + 0.5 x -40 = 30, and
// 950 gives 10 x 50 / 100 = 5. The tests run in rising order, so each one relies on those before
// it having failed.
float BH_WeaponTuning::DamageFactor(float x) const {
  const float r1 = m_afRange[0], r2 = m_afRange[1], r3 = m_afRange[2], r4 = m_afRange[3];
  const float v0 = m_afDamage[0], v1 = m_afDamage[1];
  if (x < r1) return v0;
  // x < r2 here means r2 > r1; x < r4 below means r4 > r3: neither ramp divides by 0.
  if (x < r2) return v0 + (x - r1) / (r2 - r1) * (v1 - v0);
  if (x < r3) return v1;
  if (x < r4) return v1 * (r4 - x) / (r4 - r3);
  return 0.0f;
}

// The list order sets the priority: modes 5 (automatic and single) give 4.
uint32_t BH_WeaponTuning::DefaultFireMode() const {
  for (uint32_t mode : {kBHFireAutomatic, kBHFireBurst, kBHFireSingle})
    if ((m_uFireModes & mode) != 0) return mode;
  return 0;
}
