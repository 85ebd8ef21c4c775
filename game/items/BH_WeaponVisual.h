#pragma once
// BH_WeaponVisual: the client-side show of one drawn weapon: its muzzle flash, tracers,
// shot sounds and recoil shake. A weapon makes one when it leaves use state 0 on a
// machine where its holder has a client object and drops it on returning to 0. Nothing
// here changes the game state.
//
// The visual definition is read once per weapon definition and shared: the effects,
// sounds and shake the definition set names, and the tracer set ("InitialRadius",
// "EndRadius", colours, speeds, "DecayRate", "TextureTile"). Every n-th shot of a use
// draws a tracer (n = the tracer interval, 4 by default), which travels at
// "FarSpeed" / (hit distance - 2); a hit at 2.0 or nearer divides by 1.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_Beam.h"

class BH_ItemHolder;

inline constexpr int32_t kBHWeaponSounds = 6;

struct BH_WeaponVisualDef {
  uint32_t m_uDefinition = 0;
  uint32_t m_auSounds[kBHWeaponSounds] = {};  // 1 shot, 2 fire loop, 3 fire end; 4-6 for other holders
  uint32_t m_uRecoilShake = 0;
  uint32_t m_uMuzzleFlash = 0;       // first-person
  uint32_t m_uMuzzleFlashOther = 0;  // third-person
  bool m_bAltMuzzle = false;
  int32_t m_iTracerInterval = 4;
  uint32_t m_uTracerSet = 0;
  float m_fTracerFarSpeed = 0.0f;
  Kovan_BeamType m_xTracer;
};

// The shared definition of the weapon definition; null when its set is missing.
const BH_WeaponVisualDef* BH_WeaponVisualDef_Get(uint32_t definition);
// Forgets every shared definition (level end).
void BH_WeaponVisualDef_Clear();
// The tracer's travel value for a hit at the distance.
float BH_WeaponVisual_TracerTravel(float farSpeed, float hitDistance);

class BH_WeaponVisual {
 public:
  BH_WeaponVisual(uint32_t definition, uint32_t holderGuid);
  ~BH_WeaponVisual();
  BH_WeaponVisual(const BH_WeaponVisual&) = delete;
  BH_WeaponVisual& operator=(const BH_WeaponVisual&) = delete;

  const BH_WeaponVisualDef* GetDefinition() const { return m_pxDef; }
  void StartFire(BH_ItemHolder& holder);
  void EndFire(BH_ItemHolder& holder, uint32_t fireMode);
  // Once per pellet fired. True when the shot was due a tracer (drawn when the tracer's
  // texture is loaded).
  bool ShowShot(BH_ItemHolder& holder, const Kovan_Vector3& origin, const Kovan_Vector3& direction,
                float hitDistance, uint32_t fireMode);
  int32_t GetTracerCounter() const { return m_iTracerCounter; }
  int32_t GetFlashCount() const { return m_iFlashes; }

 private:
  void PlaySound(BH_ItemHolder& holder, int32_t number);
  void StopSounds();

  const BH_WeaponVisualDef* m_pxDef;
  uint32_t m_uHolderGuid;
  int32_t m_iTracerCounter = 0;
  int32_t m_iFlashes = 0;
  int32_t m_aiSounds[kBHWeaponSounds] = {-1, -1, -1, -1, -1, -1};
};
