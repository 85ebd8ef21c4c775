#pragma once
// The sample level's environment: a cube sky whose six faces use the look's textures
// (its top the plaster, the sides stone, face 2 sharing face 1's texture mirrored), a
// weather with the sun glare on and a soft glow, and the effect group "Sample.Glass" of
// the pane fragments (its id the name's hash).

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr const char* kKovanEnvSampleGroup = "Sample.Glass";

void Kovan_EnvSample_AddChunks(Kovan_ChunkWriter& chunks);
