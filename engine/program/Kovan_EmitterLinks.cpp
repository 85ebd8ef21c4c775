/*
 * Forwards the placed emitters' calls to the particle system through one table of functions. Spawn
 * returns a handle, and the later calls pass that handle instead of a pointer. Where a function
 * here needs the effect itself, it looks the handle up afresh and does nothing, or answers -1,
 * once the effect is gone.
 */
#include "engine/program/Kovan_EmitterLinks.h"

#include <cstring>

#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Templates.h"

namespace {

constexpr uint16_t kSpawnFlags = 15;
// Bit 1, value 2: template flags of 3 give 3 & 2 = 2 and loop, while flags of 1 give 0 and do not.
constexpr uint32_t kTemplateLoops = 1u << 1;

// Compares total sizes only, so a reordering of fields of equal size would still pass.
static_assert(sizeof(Kovan_EffectEmitterVolume) == sizeof(Kovan_PFX_SpawnVolume),
              "the emitter's volume is the spawn volume's fields");

Kovan_PFX_SpawnVolume SpawnVolume(const Kovan_EffectEmitterVolume& volume) {
  Kovan_PFX_SpawnVolume spawn;
  spawn.m_uType = volume.m_uType;
  spawn.m_uFlags = volume.m_uFlags;
  // The length is that of the destination array, so the emitter's array must be at least as long.
  std::memcpy(spawn.m_afParameters, volume.m_afParameters, sizeof(spawn.m_afParameters));
  return spawn;
}

uint32_t Spawn(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t templateHash,
               const Kovan_EffectEmitterVolume* volume, uint32_t sourceGuid) {
  if (volume == nullptr)
    return Kovan_PFX_SpawnEffect(position, orientation, templateHash, nullptr, kSpawnFlags, sourceGuid);
  const Kovan_PFX_SpawnVolume spawn = SpawnVolume(*volume);
  return Kovan_PFX_SpawnEffect(position, orientation, templateHash, &spawn, kSpawnFlags, sourceGuid);
}

// When the template is not found, the result is false and the caller's struct keeps its old
// contents.
bool FindTemplate(uint32_t templateHash, Kovan_EffectEmitterTemplate* found) {
  const Kovan_PFX_EffectTemplate* effect = Kovan_PFX_FindEffectTemplate(templateHash);
  if (effect == nullptr) return false;
  found->m_bLoops = (effect->m_uFlags & kTemplateLoops) != 0;
  found->m_fDuration = effect->m_fDuration;
  return true;
}

Kovan_PFX_Effect* Alive(uint32_t handle) { return Kovan_PFX_GetEffectTable().FindAlive(handle); }

int32_t GetState(uint32_t handle) {
  const Kovan_PFX_Effect* effect = Alive(handle);
  // An effect that is still found but already dead gives the same -1 as a handle that finds
  // nothing.
  return effect != nullptr && effect->GetState() != kKovanPFXDead ? effect->GetState() : -1;
}

void Stop(uint32_t handle, bool atOnce) { Kovan_PFX_GetEffectTable().StopEffect(handle, atOnce); }

void SetTransform(uint32_t handle, const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // The address is that of this function's own copy, so the caller's handle cannot change.
  Kovan_PFX_GetEffectTable().SetEffectTransform(&handle, position, orientation);
}

void ApplyFlags(uint32_t handle, uint32_t flags) {
  Kovan_PFX_Effect* effect = Alive(handle);
  if (effect == nullptr) return;
  // Each switch is written both ways, so a flag missing from the mask turns its setting off.
  effect->SetIgnoreVisibility((flags & kKovanEmitterIgnoreVisibility) != 0);
  effect->SetCameraRelative((flags & kKovanEmitterCameraRelative) != 0);
  effect->SetRenderGroup4((flags & kKovanEmitterGroup4) != 0);
}

void Prepare(uint32_t handle, const Kovan_Vector3& a, const Kovan_Vector3& b, const Kovan_Spline* path) {
  Kovan_PFX_Effect* effect = Alive(handle);
  if (effect == nullptr) return;
  effect->SetCollisionPlane(a, b);
  // A null path leaves the effect's path as it was, while the plane is set on every call.
  if (path != nullptr) effect->SetPath(path);
}

void JumpTo(uint32_t handle, float fraction) {
  if (Kovan_PFX_Effect* effect = Alive(handle)) effect->SetTime(fraction);
}

// Filled by position, so the order must match the link's fields.
const Kovan_EffectEmitterLink kLink{&Spawn,        &FindTemplate, &GetState, &Stop,
                                    &SetTransform, &ApplyFlags,   &Prepare,  &JumpTo};

}  // namespace

const Kovan_EffectEmitterLink& Kovan_EmitterLinks_Link() { return kLink; }
