#pragma once
// The sample game's effects: "Sample.Sparks" (a short additive burst of streaks that
// fall), "Sample.Smoke" (looping grey puffs rising and churning), "Sample.Glow" (a
// looping additive halo) and "Sample.Blood" (a finishing move's looping spurt of dark red
// drops), drawn with the sample level's glass texture. They are written
// into the sample level after its look: a particle template takes its texture slot when
// it is read, so the level's texture list must come first.

#include <string>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fx/Kovan_PFXChunkWriter.h"

inline constexpr const char* kKovanPFXSampleTexture = "\\Textures\\glass.dds";

// The particle, emitter and effect templates of the four effects.
void Kovan_PFXSample_AddEffects(Kovan_ChunkWriter& chunks);
// One effect of one emitter drawn with the sample texture, its templates named after it
// ("<name>.Particle", "<name>.Emitter"); an effect without entries gets one.
void Kovan_PFXSample_AddEffect(Kovan_ChunkWriter& chunks, const std::string& name, Kovan_PFXParticleDesc particle,
                               Kovan_PFXEmitterDesc emitter, Kovan_PFXEffectDesc effect);
