#pragma once
// The sample rifle as the game's weapons read it: its ammunition kind derived from
// "AmmoType", its bullet (a hit ray), its tracer, its muzzle flash, and the weapon keys of
// its set (fire mode, rate, clip, ammunition kind, ranges and damage, spread, bullet,
// tracer and flash). The rifle's existing
// set keeps what the characters read of it; these keys are added to it. And the grenade
// a character carries: its item set, named as the thrown grenade it throws (the loadout
// names that), counts it in a kind of its own, so that every throw takes one.

#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleRifleRounds = "Sample.RifleRounds";
inline constexpr const char* kKovanSampleRifleBullet = "Sample.Rifle.Round";
inline constexpr const char* kKovanSampleRifleTracer = "Sample.Rifle.Tracer";
inline constexpr const char* kKovanSampleRifleMuzzleFlash = "Sample.Rifle.MuzzleFlash";
inline constexpr float kKovanSampleRifleRoundsCarried = 60.0f;
inline constexpr float kKovanSampleRifleRoundsMost = 240.0f;
inline constexpr const char* kKovanSampleGrenades = "Sample.Grenades";
inline constexpr float kKovanSampleGrenadesCarried = 3.0f;
inline constexpr float kKovanSampleGrenadesMost = 6.0f;

void Kovan_SampleItems_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
// The muzzle flash's particle, emitter and effect templates; written after the level's
// look, whose texture list the particle takes its texture from.
void Kovan_SampleItems_AddEffects(Kovan_ChunkWriter& chunks);
