#pragma once
// What an actor's hits and death show: the impact effect of the surface hit for the
// damage type (a hit that passes through no surface takes its body part's surface, with
// damage, else none; otherwise the surface of the material named), and in a multiplayer
// game the kill sound for a local player's kill (the special one for hit part 27), never
// for the client's own kill event.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

class BH_ImpactModel;
struct BH_DamageEvent;

inline constexpr uint32_t kBHOwnKillEvent = 0xA3966DB2;
inline constexpr uint32_t kBHKillSoundSpecial = 0xA7715EFF;
inline constexpr uint32_t kBHKillSound = 0x4A92F47A;
inline constexpr int32_t kBHKillSoundSpecialPart = 27;
// A character's resource keys of the effect its struck bone carries and of the decal set
// its hits leave on the ground below them.
inline constexpr uint32_t kBHBoneHitEffectKey = 0x6889d06f;
inline constexpr uint32_t kBHImpactDecalKey = 0x3092de56;
// How far below a hit the ground may lie for its decal.
inline constexpr float kBHGroundDecalReach = 5.0f;
// The actor's property keys of its body's surface types (plain, alternate).
inline constexpr uint32_t kBHBodySurfaceKey = 0xD9D887CC;
inline constexpr uint32_t kBHBodySurfaceAlternateKey = 0xD8E295BD;

// The surface a hit shows its effect on, with the body's surface for hits through none.
uint32_t BH_ActorHit_SurfaceOf(const BH_DamageEvent& event, uint32_t bodySurface);
// The killer a death names: the event's third id, else its attacker.
uint32_t BH_ActorHit_KillerOf(const BH_DamageEvent& event);
// The kill sound of a death by the killer (0: none).
uint32_t BH_ActorHit_KillSound(const BH_DamageEvent& event, bool killerIsLocalPlayer);

// The bone effect of a hit: spawned at the hit point facing along the hit, in the owner's
// name, and carried by the struck bone (the hit part) of the model. False when nothing
// spawned.
bool BH_ActorHit_SpawnBoneEffect(const BH_DamageEvent& event, uint32_t effect, uint32_t owner,
                                 BH_ImpactModel& model);
// A decal of the set where the level's ground lies below the point (y points down), no
// farther than kBHGroundDecalReach; false when there is no ground so near.
bool BH_ActorHit_PlaceGroundDecal(const Kovan_Vector3& point, uint32_t decalSet);
