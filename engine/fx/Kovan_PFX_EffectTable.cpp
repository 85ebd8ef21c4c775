/*
 * Keeps the live effects in a dense array, steers them by handle, updates and draws them, and
 * deletes the dead ones. Callers hold handles, not pointers, so each steering call looks its
 * effect up again through the handle map. Killing only marks an effect; its slot is freed while
 * its render group is drawn. Map, array and count must change together, since a slot number in the
 * map is an index into the array.
 */
#include "engine/fx/Kovan_PFX_EffectTable.h"

#include <new>

#include "engine/fx/Kovan_PFX_Device.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_Emitter.h"
#include "engine/fx/Kovan_PFX_Instances.h"
#include "engine/fx/Kovan_PFX_Render.h"
#include "engine/fx/Kovan_PFX_TemplateLoaders.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/render/Kovan_Render.h"

namespace {

// Starts at 1 because 0 stands for no effect in Find, in the steering calls and in the spawn
// results.
uint32_t g_uNextHandle = 1;
bool g_bReleaseOnReset = true;

}  // namespace

Kovan_PFX_EffectTable& Kovan_PFX_GetEffectTable() {
  static Kovan_PFX_EffectTable table;
  return table;
}

uint32_t Kovan_PFX_TakeHandle() { return g_uNextHandle++; }

// ---- Lookups and steering

Kovan_PFX_EffectBase* Kovan_PFX_EffectTable::Find(uint32_t handle) {
  if (handle == 0) return nullptr;
  const uint32_t* slot = m_xSlots.Find(handle);
  return slot != nullptr ? m_apxEffects[*slot] : nullptr;
}

Kovan_PFX_Effect* Kovan_PFX_EffectTable::FindAlive(uint32_t handle) {
  Kovan_PFX_EffectBase* effect = Find(handle);
  if (effect == nullptr || (effect->GetFlags() & kKovanPFXAlive) == 0) return nullptr;
  return dynamic_cast<Kovan_PFX_Effect*>(effect);
}

// A failed lookup zeroes the caller's handle, so a stale handle is dropped at its first use.
// StopEffect takes its handle by value and leaves the caller's as it was.
bool Kovan_PFX_EffectTable::SetEffectPosition(uint32_t* handle, const Kovan_Vector3& position) {
  Kovan_PFX_Effect* effect = FindAlive(*handle);
  if (effect == nullptr) {
    *handle = 0;
    return false;
  }
  effect->SetPosition(position, false);
  return true;
}

bool Kovan_PFX_EffectTable::SetEffectDirection(uint32_t* handle, const Kovan_Vector3& position,
                                               const Kovan_Vector3& direction) {
  return SetEffectTransform(handle, position, Kovan_Math_OrthonormalBasis(direction));
}

bool Kovan_PFX_EffectTable::SetEffectTransform(uint32_t* handle, const Kovan_Vector3& position,
                                               const Kovan_Matrix33& orientation) {
  Kovan_PFX_Effect* effect = FindAlive(*handle);
  if (effect == nullptr) {
    *handle = 0;
    return false;
  }
  effect->MoveTo(position, &orientation, false);
  return true;
}

bool Kovan_PFX_EffectTable::StopEffect(uint32_t handle, bool atOnce) {
  Kovan_PFX_Effect* effect = FindAlive(handle);
  if (effect == nullptr) return false;
  effect->Stop(atOnce);
  return true;
}

void Kovan_PFX_EffectTable::KillEffect(uint32_t* handle) {
  // Find rather than FindAlive, so an effect whose alive flag is already off can still be marked
  // dead.
  Kovan_PFX_EffectBase* effect = Find(*handle);
  if (effect != nullptr) effect->SetState(kKovanPFXDead);
  *handle = 0;
}

// ---- Maintenance

void Kovan_PFX_EffectTable::Register(Kovan_PFX_EffectBase* effect) {
  const uint32_t index = m_uCount;
  // The map entry comes first; slot and count change only if it was made, so a refused insert
  // leaves both as they were.
  if (index >= kKovanPFXMaxEffects || m_xSlots.Insert(effect->GetHandle(), index) == nullptr) return;
  m_apxEffects[index] = effect;
  ++m_uCount;
}

void Kovan_PFX_EffectTable::UpdateAll() {
  for (uint32_t i = 0; i < m_uCount; ++i) {
    const int32_t state = m_apxEffects[i]->GetState();
    if (state == kKovanPFXRunning || state == kKovanPFXStopping) m_apxEffects[i]->Update();
  }
}

// Fills the gap with the last effect so the array stays dense. With 5 effects and index 1, slot 4
// moves to slot 1, its map entry becomes 1 and the count drops to 4. The delete comes last, when
// neither map nor array refers to the effect.
void Kovan_PFX_EffectTable::DeleteSlot(uint32_t index) {
  Kovan_PFX_EffectBase* effect = m_apxEffects[index];
  m_xSlots.Erase(effect->GetHandle());
  const uint32_t last = m_uCount - 1;
  if (index != last) {
    uint32_t* moved = m_xSlots.Find(m_apxEffects[last]->GetHandle());
    if (moved != nullptr) *moved = index;
  }
  m_apxEffects[index] = m_apxEffects[last];
  m_apxEffects[last] = nullptr;
  m_uCount = last;
  delete effect;
}

void Kovan_PFX_EffectTable::RenderGroup(int32_t group) {
  m_iGroupBeingDrawn = group;
  Kovan_PFX_BeginRenderStates(group, false);
  uint32_t i = 0;
  while (i < m_uCount) {
    Kovan_PFX_EffectBase* effect = m_apxEffects[i];
    if (effect->GetRenderGroup() == group) {
      if (effect->GetState() == kKovanPFXDead) {
        DeleteSlot(i);
        // i stays put, because DeleteSlot may have moved the last effect into this slot, and that
        // one must be looked at too.
        continue;
      }
      effect->Render();
    }
    ++i;
  }
  Kovan_PFX_QueueDraw();
  Kovan_PFX_EndRenderStates(group);
  // From here DeferEmitter returns true, so emitters drawn now are not queued again. The group
  // number must last until RenderDeferred has used it for its render states.
  m_bDeferredPass = true;
  RenderDeferred();
  m_bDeferredPass = false;
  m_iGroupBeingDrawn = -1;
}

void Kovan_PFX_EffectTable::RenderDeferred() {
  if (m_uDeferredCount == 0) return;
  Kovan_PFX_BeginRenderStates(m_iGroupBeingDrawn, true);
  for (uint32_t i = 0; i < m_uDeferredCount; ++i) {
    Kovan_PFX_Emitter* emitter = m_apxDeferred[i];
    Kovan_PFX_RenderEmitter(*emitter->GetEffect(), *emitter, true);
  }
  Kovan_PFX_QueueDraw();
  Kovan_PFX_EndRenderStates(m_iGroupBeingDrawn);
  m_uDeferredCount = 0;
}

bool Kovan_PFX_EffectTable::DeferEmitter(Kovan_PFX_Emitter* emitter) {
  if (m_bDeferredPass) return true;
  // Past 16 entries an emitter is not queued, yet the answer is still false, so the caller does
  // not draw it now.
  if (m_uDeferredCount < kKovanPFXMaxDeferred) m_apxDeferred[m_uDeferredCount++] = emitter;
  return false;
}

void Kovan_PFX_EffectTable::Clear() {
  // Update records still point at the emitters' particle buffers, so they finish before any effect
  // is deleted.
  Kovan_PFX_FlushUpdates();
  while (m_uCount > 0) {
    --m_uCount;
    Kovan_PFX_EffectBase* effect = m_apxEffects[m_uCount];
    m_apxEffects[m_uCount] = nullptr;
    delete effect;
  }
  m_xSlots.Clear();
  m_uDeferredCount = 0;
}

// ---- Spawning

bool Kovan_PFX_CanSpawn() { return Kovan_PFX_GetEffectTable().GetCount() < kKovanPFXMaxEffects; }

bool Kovan_PFX_DeferEmitter(Kovan_PFX_Emitter* emitter) { return Kovan_PFX_GetEffectTable().DeferEmitter(emitter); }

uint32_t Kovan_PFX_SpawnEffect(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t nameHash,
                               const Kovan_PFX_SpawnVolume* volume, uint16_t spawnFlags, uint32_t sourceId) {
  if (nameHash == 0 || !Kovan_PFX_CanSpawn()) return 0;
  auto* effect = new (std::nothrow) Kovan_PFX_Effect(position, orientation, nameHash, volume, spawnFlags, sourceId);
  if (effect == nullptr || effect->GetState() == kKovanPFXDead) return 0;
  return effect->GetHandle();
}

uint32_t Kovan_PFX_SpawnEffectFacing(const Kovan_Vector3& position, const Kovan_Vector3& direction,
                                     uint32_t nameHash, const Kovan_PFX_SpawnVolume* volume, uint16_t spawnFlags,
                                     uint32_t sourceId) {
  return Kovan_PFX_SpawnEffect(position, Kovan_Math_OrthonormalBasis(direction), nameHash, volume, spawnFlags,
                               sourceId);
}

// ---- The system's entries

void Kovan_PFX_Init() {
  // Numbering starts over, so a handle kept from before this call can match a different effect
  // later.
  g_uNextHandle = 1;
  Kovan_PFX_GetEffectTable().SetDeferredPass(false);
  Kovan_PFX_InstallLoaders();
  Kovan_PFX_CreateRenderResources();
}

void Kovan_PFX_Update() {
  // Must precede the updates, during which emitters reserve their slices of the instance buffer.
  Kovan_PFX_BeginInstanceBuffer();
  Kovan_PFX_GetEffectTable().UpdateAll();
}

void Kovan_PFX_RenderPass(int32_t group) {
  // With the switch off the whole pass is skipped, deletion included, so dead effects keep their
  // slots and count towards the limit.
  if (Kovan_Render_IsSwitchOn(kKovanSwitchPFX)) Kovan_PFX_GetEffectTable().RenderGroup(group);
}

void Kovan_PFX_RenderDeferredPass() {
  Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
  table.SetDeferredPass(true);
  table.RenderDeferred();
  table.SetDeferredPass(false);
}

void Kovan_PFX_ClearEffects() {
  Kovan_PFX_GetEffectTable().SetDeferredPass(false);
  Kovan_PFX_GetEffectTable().Clear();
}

void Kovan_PFX_Reset() {
  Kovan_PFX_GetEffectTable().Clear();
  // The records that the clear flushes point at templates, so the templates go after the effects.
  if (g_bReleaseOnReset) Kovan_PFX_ReleaseAllTemplates();
}

void Kovan_PFX_Shutdown() {
  // The clear flushes the records that still write into the instance buffer, so it
  // comes before the buffer goes.
  Kovan_PFX_GetEffectTable().SetDeferredPass(false);
  Kovan_PFX_GetEffectTable().Clear();
  Kovan_PFX_ReleaseRenderResources();
  Kovan_PFX_ReleaseAllTemplates();
  Kovan_PFX_RemoveLoaders();
}

void Kovan_PFX_SetReleaseOnReset(bool release) { g_bReleaseOnReset = release; }
