#pragma once
// The sample game's effects: "Sample.Sparks" (a short additive burst of streaks that
// fall), "Sample.Smoke" (looping grey puffs rising and churning) and "Sample.Glow" (a
// looping additive halo), drawn with the sample level's glass texture. The container
// "Effects\Sample.kvr" holds the texture list and the three effects' templates.

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr const char* kKovanPFXSamplePath = "Effects\\Sample.kvr";
inline constexpr const char* kKovanPFXSampleTexture = "\\Textures\\glass.dds";

// The particle, emitter and effect templates of the three effects.
void Kovan_PFXSample_AddEffects(Kovan_ChunkWriter& chunks);
// The texture list, then the effects.
void Kovan_PFXSample_AddChunks(Kovan_ChunkWriter& chunks);
