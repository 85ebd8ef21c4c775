#pragma once
// The sample game's particle effects, written into the sample level after its look (the
// texture list they name must come first, since a particle template takes its texture
// slot when it is read):
//   "Sample.Embers": a looping, prewarmed column of additive orange embers rising from a
//     small ball and stirred by turbulence (fast path);
//   "Sample.Dust": a looping box of slow, alpha-blended motes (fast path);
//   "Sample.Sparks": a one-shot burst of additive, velocity-aligned sparks falling under
//     a constant force (slow path).

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr char kKovanPFXSampleEmbers[] = "Sample.Embers";
inline constexpr char kKovanPFXSampleDust[] = "Sample.Dust";
inline constexpr char kKovanPFXSampleSparks[] = "Sample.Sparks";
// The level texture every sample particle is drawn with.
inline constexpr char kKovanPFXSampleTexture[] = "\\Textures\\glass.dds";

// The particle, emitter and effect template chunks of the three effects.
void Kovan_PFXSample_AddEffects(Kovan_ChunkWriter& chunks);
// The effect names' hashes, in the order above.
std::vector<uint32_t> Kovan_PFXSample_EffectHashes();
