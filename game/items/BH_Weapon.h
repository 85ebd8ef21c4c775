#pragma once
// BH_Weapon: a firearm in a character's "Weapon" group. It draws and holsters through the
// item's use states, fires with its rate (a shot accumulator fed rate x dt, the first
// shot of a use at once), in single, burst (three) or automatic mode, several pellets a
// shot inside a spread cone that widens while moving and firing, and reloads from the
// holder's ammunition store.
//
// A shot of the local player's character aims along its camera: the ray from the eye
// finds the aim point and the shot leaves the muzzle towards it; other holders shoot at
// their target point. A hit-ray bullet is a multi-hit ray through the physics world (at
// most 12 hits): each hit entity takes the damage curve's value at its distance times
// the share of the ray's strength that earlier hits left. Other bullets are launched as
// projectiles (0x8079).

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "game/items/BH_Item.h"
#include "game/items/BH_WeaponTuning.h"

class BH_WeaponVisual;
struct BH_DamageRecord;

inline constexpr uint16_t kBHMsgProjectileRequest = 0x8079;
inline constexpr uint32_t kBHProjectilePayloadBytes = 72;
inline constexpr uint32_t kBHBulletHitRay = 4;
inline constexpr uint32_t kBHWeaponMuzzleMarker = 0x0001A7D2;     // "muz"
inline constexpr uint32_t kBHWeaponAltMuzzleMarker = 0xDF2D1684;
// A character hit uses up this share of the ray's strength.
inline constexpr float kBHCharacterHitWeight = 0.5f;
inline constexpr float kBHMaxArcPitch = 0.2617994f;  // 15 degrees
inline constexpr float kBHGravity = 10.0f;

// One shot as it left the weapon, for the visual, the tests and the program's log.
struct BH_ShotReport {
  Kovan_Vector3 m_xOrigin;
  Kovan_Vector3 m_xDirection;
  float m_fHitDistance = 0.0f;
  int32_t m_iHits = 0;
  int32_t m_iEntityHits = 0;
  float m_fDamage = 0.0f;
};

// The bullet record a weapon's "Projectile.Type" names: a set of "InventoryItems" with
// its "Type" (4 hit ray, else projectile; default 4), "Arc" (the projectile flies a
// ballistic arc), "Speed" and "Range".
struct BH_BulletRecord {
  uint32_t m_uKey = 0;
  uint32_t m_uType = kBHBulletHitRay;
  bool m_bArc = false;
  float m_fSpeed = 100.0f;
  float m_fRange = 1.0f;
  // False (no record) for key 0.
  static bool Load(uint32_t key, BH_BulletRecord* out);
};

// The pitch a ballistic projectile is launched above its line, at most 15 degrees.
float BH_Weapon_ArcPitch(float distance, float speed, float range);

// Where a hit-ray shot's damage goes; the default delivers it (BH_DamageRecord_Deliver).
// Null restores it.
using BH_WeaponDamageSink = bool (*)(const BH_DamageRecord& record);
void BH_Weapon_SetDamageSink(BH_WeaponDamageSink sink);

class BH_Weapon : public BH_Item {
 public:
  BH_Weapon(BH_ItemGroup* group, uint32_t definition);
  ~BH_Weapon() override;

  const BH_WeaponTuning& GetTuning() const { return m_xTuning; }
  uint32_t GetFireMode() const { return m_uFireMode; }
  void CycleFireMode();
  bool CanReload() const;
  bool NeedsAutoReload() const;
  bool IsReloading() const { return GetUseState() == kBHUseInUse && GetAction() == kBHActionReload; }
  bool IsReadyOrFiring() const { return GetUseState() == kBHUseReady || GetUseState() == kBHUseInUse; }
  float DamageFactor(float distance) const { return m_xTuning.DamageFactor(distance); }
  float GetSpread() const { return m_fSpread; }
  float GetTargetSpread() const { return m_fTargetSpread; }
  // The cone of the next shot: a0 + (b0 - a0) x spread.
  float GetConeAngle() const { return m_fMinCone + (m_fMaxCone - m_fMinCone) * m_fSpread; }
  float GetZoomFraction() const { return m_xTuning.m_fZoom; }
  int32_t GetLoadoutIndex() const { return m_iLoadoutIndex; }
  void SetLoadoutIndex(int32_t index) { m_iLoadoutIndex = index; }
  int32_t GetDisplayIndex() const override { return m_xTuning.m_iDisplayIndex; }
  int32_t GetBurstLeft() const { return m_iBurstLeft; }
  bool IsFirstShot() const { return m_bFirstShot; }
  BH_WeaponVisual* GetVisual() const { return m_pxVisual.get(); }
  // Shots fired since the weapon was made, and the last one.
  int32_t GetShotCount() const { return m_iShots; }
  const BH_ShotReport& GetLastShot() const { return m_xLastShot; }
  // Called per shot (after it took effect) with the weapon and its report; null for none.
  using ShotListener = void (*)(const BH_Weapon& weapon, const BH_ShotReport& shot, void* context);
  void SetShotListener(ShotListener listener, void* context) {
    m_pfnShotListener = listener;
    m_pShotContext = context;
  }

 protected:
  void OnStateChanged(uint32_t from, uint32_t to) override;
  void UpdateClient(BH_ItemHolder& holder, float dt) override;
  void UpdateServer(BH_ItemHolder& holder, float dt) override;
  bool CanStart(bool immediate, uint32_t argument) const override;
  bool CanUse(uint32_t action, uint32_t argument) const override;

 private:
  void OnUse(uint32_t action);
  void OnUseEnded(uint32_t action);
  void EndUse() { Start(GetUseState(), false, 0); }
  void StepStates(BH_ItemHolder& holder);
  void StepSpread(BH_ItemHolder& holder, float dt);
  void StepAction(BH_ItemHolder& holder, float dt);
  void StepFiring(BH_ItemHolder& holder, float dt);
  // One frame's firing (or the reload's commit).
  void Fire(BH_ItemHolder& holder, float dt);
  void FireShot(BH_ItemHolder& holder);
  bool GetShotRay(BH_ItemHolder& holder, Kovan_Vector3* origin, Kovan_Vector3* direction) const;
  void ApplyHits(const Kovan_Vector3& origin, const Kovan_Vector3& direction, BH_ShotReport* report) const;
  void LaunchProjectile(const BH_BulletRecord& bullet, const Kovan_Vector3& origin,
                        const Kovan_Vector3& direction, float distance) const;
  void KickLook(BH_ItemHolder& holder) const;
  bool IsLocalPlayerCharacter() const;

  BH_WeaponTuning m_xTuning;
  std::unique_ptr<BH_WeaponVisual> m_pxVisual;
  bool m_bFirstShot = true;
  float m_fSpread = 0.0f;
  float m_fTargetSpread = 0.0f;
  float m_fMinCone = 0.0f;
  float m_fMaxCone = 0.0f;
  float m_fShotAccumulator = 0.0f;
  float m_fRefireTimer = 0.0f;
  uint32_t m_uFireMode = 0;
  int32_t m_iBurstLeft = 0;
  int32_t m_iLoadoutIndex = -1;
  int32_t m_iShots = 0;
  bool m_bFrameOfUse = false;
  BH_ShotReport m_xLastShot;
  ShotListener m_pfnShotListener = nullptr;
  void* m_pShotContext = nullptr;
};
