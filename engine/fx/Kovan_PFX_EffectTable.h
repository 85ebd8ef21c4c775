#pragma once
// The one table of live effects: at most 1024, dense in slots 0 to count - 1, found by
// handle through a map from handle to slot. Dead effects stay in their slot until the
// next render pass of their group deletes them.

#include <cstdint>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_PFX_SpawnVolume.h"

class Kovan_PFX_Effect;
class Kovan_PFX_EffectBase;
class Kovan_PFX_Emitter;

inline constexpr uint32_t kKovanPFXMaxEffects = 1024;
inline constexpr uint32_t kKovanPFXMaxDeferred = 16;

class Kovan_PFX_EffectTable {
 public:
  Kovan_PFX_EffectBase* Find(uint32_t handle);
  Kovan_PFX_Effect* FindAlive(uint32_t handle);
  bool SetEffectPosition(uint32_t* handle, const Kovan_Vector3& position);
  bool SetEffectDirection(uint32_t* handle, const Kovan_Vector3& position, const Kovan_Vector3& direction);
  bool SetEffectTransform(uint32_t* handle, const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  bool StopEffect(uint32_t handle, bool atOnce);
  void KillEffect(uint32_t* handle);

  void Register(Kovan_PFX_EffectBase* effect);
  void UpdateAll();
  void RenderGroup(int32_t group);
  void RenderDeferred();
  void Clear();
  // Heat-haze emitters wait for the deferred pass: true when the caller is to draw now.
  bool DeferEmitter(Kovan_PFX_Emitter* emitter);

  uint32_t GetCount() const { return m_uCount; }
  Kovan_PFX_EffectBase* GetSlot(uint32_t index) const { return index < m_uCount ? m_apxEffects[index] : nullptr; }
  int32_t GetGroupBeingDrawn() const { return m_iGroupBeingDrawn; }
  bool IsDeferredPass() const { return m_bDeferredPass; }
  void SetDeferredPass(bool on) { m_bDeferredPass = on; }
  uint32_t GetDeferredCount() const { return m_uDeferredCount; }

 private:
  void DeleteSlot(uint32_t index);

  Kovan_TreeMap<uint32_t> m_xSlots;  // handle -> slot
  uint32_t m_uCount = 0;
  Kovan_PFX_EffectBase* m_apxEffects[kKovanPFXMaxEffects] = {};
  Kovan_PFX_Emitter* m_apxDeferred[kKovanPFXMaxDeferred] = {};
  uint32_t m_uDeferredCount = 0;
  int32_t m_iGroupBeingDrawn = -1;
  bool m_bDeferredPass = false;
};

Kovan_PFX_EffectTable& Kovan_PFX_GetEffectTable();
// The next handle; every effect takes one and moves it on.
uint32_t Kovan_PFX_TakeHandle();

uint32_t Kovan_PFX_SpawnEffect(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t nameHash,
                               const Kovan_PFX_SpawnVolume* volume, uint16_t spawnFlags, uint32_t sourceId);
uint32_t Kovan_PFX_SpawnEffectFacing(const Kovan_Vector3& position, const Kovan_Vector3& direction,
                                     uint32_t nameHash, const Kovan_PFX_SpawnVolume* volume, uint16_t spawnFlags,
                                     uint32_t sourceId);
bool Kovan_PFX_CanSpawn();
bool Kovan_PFX_DeferEmitter(Kovan_PFX_Emitter* emitter);

// The system's entries, called by the special-effects manager and level loading.
void Kovan_PFX_Init();
void Kovan_PFX_Update();
void Kovan_PFX_RenderPass(int32_t group);
void Kovan_PFX_RenderDeferredPass();
void Kovan_PFX_ClearEffects();
void Kovan_PFX_Reset();
void Kovan_PFX_Shutdown();
// Whether Kovan_PFX_Reset also releases the template stores (on until the game's boot
// turns it off).
void Kovan_PFX_SetReleaseOnReset(bool release);
