#pragma once
// What an actor's hits and death show: the impact effect of the surface hit for the
// damage type (a hit that passes through no surface takes its body part's surface, with
// damage, else none; otherwise the surface of the material named), and in a multiplayer
// game the kill sound for a local player's kill (the special one for hit part 27), never
// for the client's own kill event.

#include <cstdint>

struct BH_DamageEvent;

inline constexpr uint32_t kBHOwnKillEvent = 0xA3966DB2;
inline constexpr uint32_t kBHKillSoundSpecial = 0xA7715EFF;
inline constexpr uint32_t kBHKillSound = 0x4A92F47A;
inline constexpr int32_t kBHKillSoundSpecialPart = 27;
// The actor's property keys of its body's surface types (plain, alternate).
inline constexpr uint32_t kBHBodySurfaceKey = 0xD9D887CC;
inline constexpr uint32_t kBHBodySurfaceAlternateKey = 0xD8E295BD;

// The surface a hit shows its effect on, with the body's surface for hits through none.
uint32_t BH_ActorHit_SurfaceOf(const BH_DamageEvent& event, uint32_t bodySurface);
// The killer a death names: the event's third id, else its attacker.
uint32_t BH_ActorHit_KillerOf(const BH_DamageEvent& event);
// The kill sound of a death by the killer (0: none).
uint32_t BH_ActorHit_KillSound(const BH_DamageEvent& event, bool killerIsLocalPlayer);
