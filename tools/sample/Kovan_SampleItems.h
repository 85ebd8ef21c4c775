#pragma once
// The sample rifle as the game's weapons read it: its ammunition kind derived from
// "AmmoType", its bullet (a hit ray), its tracer, and the weapon keys of its set (fire
// mode, rate, clip, ranges and damage, spread, bullet and tracer). The rifle's existing
// set keeps what the characters read of it; these keys are added to it.

#include <vector>

#include "tools/chunks/Kovan_PropertyChunkWriter.h"

inline constexpr const char* kKovanSampleRifleRounds = "Sample.RifleRounds";
inline constexpr const char* kKovanSampleRifleBullet = "Sample.Rifle.Round";
inline constexpr const char* kKovanSampleRifleTracer = "Sample.Rifle.Tracer";
inline constexpr float kKovanSampleRifleRoundsCarried = 60.0f;
inline constexpr float kKovanSampleRifleRoundsMost = 240.0f;

void Kovan_SampleItems_AddProperties(std::vector<Kovan_PropertyCategoryDesc>& categories);
