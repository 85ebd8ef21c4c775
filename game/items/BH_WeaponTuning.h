#pragma once
// A weapon's tuning, read once from its "InventoryItems" definition set; a value the set
// does not give keeps its default. Angles are degrees in the data and radians here.
//
// Damage falls with distance along four range points: the close damage V0 up to R1, a
// ramp to the effective damage V1 at R2, V1 up to R3, then down to 0 at R4. A weapon
// without "Range.MidRange" takes R2 = R1, and a ramp whose end is not beyond its start is
// skipped (the damage steps straight to V1).

#include <cstdint>

class Kovan_PropertySet;

inline constexpr uint32_t kBHFireAutomatic = 4;
inline constexpr uint32_t kBHFireBurst = 2;
inline constexpr uint32_t kBHFireSingle = 1;
inline constexpr int32_t kBHKickValues = 10;

struct BH_WeaponTuning {
  float m_fRate = 1.0f;
  int32_t m_iPellets = 1;
  uint32_t m_uFireModes = 0;
  float m_afRange[4] = {1.0f, 1.0f, 900.0f, 1000.0f};
  float m_afDamage[2] = {50.0f, 10.0f};
  float m_fSpreadCooldown = 1.0f;
  float m_fSpreadRise = 2.0f;
  float m_fSpreadRiseFiring = 0.5f;
  float m_fSpreadRiseFiringAiming = 0.5f;
  float m_fConeAiming = 0.0f;      // a1
  float m_fConeNotAiming = 0.0f;   // a2
  float m_fConeWide = 0.17453292f;   // b1
  float m_fConeForced = 0.17453292f; // b2
  float m_fSpreadStand = 0.3f;
  float m_fSpreadMoveCrouch = 0.4f;
  float m_fSpreadMoveStand = 0.6f;
  float m_fSpreadMoveAim = 0.2f;
  float m_afKick[kBHKickValues] = {0.0f, 0.3f, 2.0f, 0.5f, 0.03f, 0.005f, 0.005f, 0.005f, 0.005f, 0.8f};
  float m_fZoom = 1.0f;
  uint32_t m_uProjectile = 0;
  bool m_bCanReload = true;
  bool m_bAutoReload = true;
  bool m_bAltMuzzle = false;
  float m_fReloadSpeed = 1.0f;
  float m_fClipSize = 1.0f;
  float m_fLoaded = 1.0f;
  uint32_t m_uAmmoKind = 0;
  int32_t m_iDisplayIndex = -1;
  int32_t m_iSlotType = -1;

  // Reads what the set gives; null leaves every default.
  void Load(const Kovan_PropertySet* set);
  // The damage factor at the distance.
  float DamageFactor(float distance) const;
  // The first available fire mode: automatic, then burst, then single; 0 for none.
  uint32_t DefaultFireMode() const;
};
