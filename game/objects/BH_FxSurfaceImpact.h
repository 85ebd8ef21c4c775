#pragma once
// The surfaces of a physical contact and the effect they make together. An entity's
// surface comes from the game's objects, which know their own, or else from the entity's
// tuning set: a set of the surface-effect category is the surface itself, any other set
// names its surface under the surface-type key. A level face's surface is its render
// material's, or the game's default surface for a material without one. The effect is
// the impact table's entry for the two surfaces.
//
// Main thread only.

#include <cstdint>

#include "game/options/BH_SurfaceEffects.h"

struct Kovan_CollisionFX_Contact;
class Kovan_CollisionFX_Effect;

// 0 for an entity that is not found or names no surface.
uint32_t BH_Fx_GetEntitySurface(uint32_t entity);
// The face of a level triangle id; 0 for an id outside the level or a face whose material
// is not loaded.
uint32_t BH_Fx_GetFaceSurface(uint32_t triangleId);
// A contact of entity `first` with entity `second`, or with the level face `triangleId`
// when `second` is 0. False, and nothing read, when a surface is 0 or the pair has no
// entry in the impact table.
bool BH_Fx_FindSurfaceImpact(uint32_t first, uint32_t second, uint32_t triangleId, BH_SurfaceEffect* out);

// The collision effects' factory: the impact of the contact's two surfaces as a
// particles, sound and decal effect that follows and re-triggers; null when the
// surfaces make none.
Kovan_CollisionFX_Effect* BH_Fx_CreateSurfaceImpact(const Kovan_CollisionFX_Contact& contact, int32_t kind);
// At game boot: the factory and the game's tuning (a contact below half a unit a second
// or within 5 degrees of sliding along the surface makes no impact).
void BH_Fx_InstallImpactHook();
void BH_Fx_RemoveImpactHook();
