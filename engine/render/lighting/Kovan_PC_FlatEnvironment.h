#pragma once
// The least environment drawing there is: the level's environment geometry under a flat
// ambient colour, until the lighting subsystem's environment renderer draws it with its
// lights. Each batch shows its render material's first texture times the ambient (the
// level's light colour, white while the level sets none); the first pass draws the
// opaque batches, the second the blended ones with their material's blending.
//
// The batch words this drawing reads beyond the loader's placement: word 6 the render
// material's name hash, word 7 the environment module the batch belongs to. The 104-byte
// vertex starts with its position (three floats) and has its texture coordinate (two
// floats) at byte 24; the rest is the lighting's.
//
// Main thread only.

#include <cstdint>

inline constexpr uint32_t kKovanEnvBatchMaterialWord = 6;
inline constexpr uint32_t kKovanEnvBatchModuleWord = 7;
inline constexpr uint32_t kKovanEnvVertexUvOffset = 24;
inline constexpr char kKovanEnvPixelRoutine[] = "ps_env_flat_ambient";

// Whether the batches of a module are drawn in the current view.
using Kovan_PC_EnvModuleTest = bool (*)(uint32_t module);

// The environment pass (0 opaque, 1 blended) in the current view.
void Kovan_PC_DrawFlatEnvironment(int32_t pass, Kovan_PC_EnvModuleTest isModuleShown);
// The ambient colour the drawing uses (red, green, blue in 0..1).
void Kovan_PC_GetFlatAmbient(float rgb[3]);

// Render init and shutdown: the vertex declaration and the pixel shader.
bool Kovan_PC_FlatEnvironment_Create();
void Kovan_PC_FlatEnvironment_Release();
