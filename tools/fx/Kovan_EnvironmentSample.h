#pragma once
// The sample level's environment: a cube sky whose six faces use the look's textures
// (its top the plaster, the sides stone, face 2 sharing face 1's texture mirrored), a
// weather with the sun glare on and a soft glow, and the effect group the sample's glass
// pane scatters when it breaks (its id the pane composite's key): six copies of the
// sparks effect over the pane.

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr const char* kKovanEnvSampleGroupEffect = "Sample.Sparks";
inline constexpr int32_t kKovanEnvSampleGroupCopies = 6;

void Kovan_EnvSample_AddChunks(Kovan_ChunkWriter& chunks);
