#pragma once
// Writers of the "InventoryItems" sets the game's items read: ammunition kinds derived
// from "AmmoType", weapon definitions (fire, ranges, spread, clip, bullet, visual keys),
// bullet records and tracer sets; and the holder's loadout keys ("Weapon01", ...).
// Values the description leaves at their defaults are not written, so the game's own
// defaults apply.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr uint32_t kKovanItemsCategoryHash = 0xFE9347E4;  // "InventoryItems"
inline constexpr const char* kKovanAmmoTypeSet = "AmmoType";

struct Kovan_AmmoKindDesc {
  std::string m_sName;
  std::string m_sParent = kKovanAmmoTypeSet;
  float m_fInitial = 0.0f;
  float m_fMaximum = 0.0f;
};

struct Kovan_TracerDesc {
  std::string m_sName;
  float m_fInitialRadius = 0.05f;
  float m_fEndRadius = 0.02f;
  uint32_t m_auColours[4] = {0xFFFFE080, 0xFFFFC040, 0x80FF8000, 0x00FF4000};  // ARGB
  float m_fNearSpeed = 200.0f;
  float m_fFarSpeed = 400.0f;
  float m_fDecayRate = 4.0f;
  std::string m_sTexture;
};

struct Kovan_BulletDesc {
  std::string m_sName;
  int32_t m_iType = 4;  // 4 a hit ray, else a projectile
  bool m_bArc = false;
  float m_fSpeed = 100.0f;
  float m_fRange = 1.0f;
};

struct Kovan_WeaponDesc {
  std::string m_sName;
  std::string m_sParent;
  float m_fRate = 1.0f;
  int32_t m_iPellets = 1;
  bool m_bAutomatic = false, m_bBurst = false, m_bSingle = false;
  // Close, mid (negative: not given), effective and maximum range; close and effective damage.
  float m_afRange[4] = {1.0f, -1.0f, 900.0f, 1000.0f};
  float m_afDamage[2] = {50.0f, 10.0f};
  float m_fConeMin = 0.0f;  // degrees, not aiming
  float m_fConeMax = 10.0f;
  float m_fSpreadStand = 0.3f;
  float m_fClipSize = 1.0f;
  float m_fLoaded = -1.0f;  // negative: a full clip
  std::string m_sAmmoType;
  std::string m_sBullet;
  std::string m_sMuzzleFlash;
  std::string m_sMuzzleFlashOther;
  std::string m_sShotSound;
  std::string m_sRecoilShake;
  std::string m_sTracer;
  int32_t m_iTracerInterval = 4;
  float m_fZoom = 1.0f;
};

// A thrown explosive's definition: the thrown object it throws, the ammunition kind its
// count lives in, and how long it must be ready before a throw.
struct Kovan_ExplosiveDesc {
  std::string m_sName;
  std::string m_sProjectile;
  std::string m_sAmmoType;
  float m_fMinReadyTime = 0.0f;
};

// A torch's definition: its projector's values (an angle in radians, a packed ARGB
// colour, texture names); a negative number, a colour of 0 or an empty name is not written.
struct Kovan_TorchDesc {
  std::string m_sName;
  float m_fAngle = -1.0f;
  uint32_t m_uColour = 0;
  float m_fNear = -1.0f, m_fFar = -1.0f;
  bool m_bShadowed = false;
  float m_fFadeStart = -1.0f, m_fFadeRange = -1.0f;
  float m_fIntensity = -1.0f;
  std::string m_sTexture, m_sFalloffTexture;
};

Kovan_PropertySetDesc Kovan_ItemSet_AmmoKind(const Kovan_AmmoKindDesc& kind);
Kovan_PropertySetDesc Kovan_ItemSet_Torch(const Kovan_TorchDesc& torch);
Kovan_PropertySetDesc Kovan_ItemSet_Explosive(const Kovan_ExplosiveDesc& explosive);
Kovan_PropertySetDesc Kovan_ItemSet_Tracer(const Kovan_TracerDesc& tracer);
Kovan_PropertySetDesc Kovan_ItemSet_Bullet(const Kovan_BulletDesc& bullet);
// A weapon's definition ("WeaponType" 0).
Kovan_PropertySetDesc Kovan_ItemSet_Weapon(const Kovan_WeaponDesc& weapon);
// The root "AmmoType" set every ammunition kind derives from.
Kovan_PropertySetDesc Kovan_ItemSet_AmmoRoot();
// "<prefix>01", "<prefix>02", ... naming the definitions (an empty name writes 0).
void Kovan_ItemSet_AddLoadout(Kovan_PropertySetDesc& holder, const char* prefix, const std::vector<std::string>& items);
