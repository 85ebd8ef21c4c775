#pragma once
// The level's environment geometry, lit by the probes and fogged: each batch shows its
// render material's first texture times the ambient of the level's probe samples at the
// batch's centre (their constant terms, white without samples) and the level's light
// colour (white while the level sets none), plus its self-illumination where its
// self-illumination map covers it, then blends towards the fog colour by the fog amount at
// the pixel's view depth (docs/LIGHTING.md has the arithmetic). The first
// pass draws the opaque batches, the second the blended ones with their material's
// blending. The opaque batches also write the G-buffer (Kovan_PC_MaterialResponse), which
// the deferred light pass lights.
//
// The batch words this drawing reads beyond the loader's placement: word 6 the render
// material's name hash, word 7 the environment module the batch belongs to. The 104-byte
// vertex starts with its position (three floats), its normal (three floats) and its texture
// coordinate (two floats) at byte 24; the rest is the lighting's. Words 9 to 14 hold the batch's bounds.
//
// Main thread only.

#include <cstdint>

inline constexpr uint32_t kKovanEnvBatchMaterialWord = 6;
inline constexpr uint32_t kKovanEnvBatchModuleWord = 7;
inline constexpr uint32_t kKovanEnvVertexUvOffset = 24;
inline constexpr char kKovanEnvPixelRoutine[] = "ps_env_lit";
inline constexpr char kKovanEnvVertexRoutine[] = "vs_env_lit";
// Pixel registers of the routine besides the ambient ones from c128: the level's light
// colour, the material's self-illumination (0 without a self-illumination map), (fog near,
// fog inverse range, fog density, fog on) and the fog colour.
inline constexpr uint32_t kKovanEnvLevelLightRegister = 0;
inline constexpr uint32_t kKovanEnvSelfIlluminationRegister = 4;
inline constexpr uint32_t kKovanEnvFogRegister = 6;
inline constexpr uint32_t kKovanEnvFogColourRegister = 9;
// Vertex registers: the view x projection rows from c2 and the view matrix's third
// column (a position's view depth) in c6.
inline constexpr uint32_t kKovanEnvViewProjectionRegister = 2;
inline constexpr uint32_t kKovanEnvViewDepthRegister = 6;

// Whether the batches of a module are drawn in the current view.
using Kovan_PC_EnvModuleTest = bool (*)(uint32_t module);

// The environment pass (0 opaque, 1 blended) in the current view. A batch whose material
// is water and passes the pass's blend filter joins the water list instead of being drawn.
void Kovan_PC_DrawFlatEnvironment(int32_t pass, Kovan_PC_EnvModuleTest isModuleShown);
// The self-illuminated batches (those with a self-illumination map) the frame's passes
// drew: glowing, and dark because their animation's key clears bit 0 (or their strength is 0).
struct Kovan_PC_GlowReport {
  uint32_t m_uGlowing = 0;
  uint32_t m_uDark = 0;
};
const Kovan_PC_GlowReport& Kovan_PC_Env_GetGlowReport();
class IDirect3DDevice9;
// Whether the batch exists and has buffers and primitives to draw.
bool Kovan_PC_Env_CanDrawBatch(uint32_t batch);
// The batch's strip with whatever shaders and states are set (its buffers, its range).
void Kovan_PC_Env_DrawBatchGeometry(IDirect3DDevice9* device, uint32_t batch);
// The level's light colour the drawing uses (red, green, blue in 0..1).
void Kovan_PC_GetFlatAmbient(float rgb[3]);
// The ambient a batch is lit by: the constant terms of the probe samples' set at the
// centre of its bounds, each clamped to 0..1.
void Kovan_PC_GetBatchAmbient(uint32_t batch, float rgb[3]);

// Render init and shutdown: the vertex declaration and the shaders.
bool Kovan_PC_FlatEnvironment_Create();
void Kovan_PC_FlatEnvironment_Release();
class IDirect3DVertexDeclaration9;
// The vertex registers of the environment's routines: view x projection and view depth.
void Kovan_PC_FlatEnvironment_SetViewConstants(IDirect3DDevice9* device);
// The environment vertex's declaration (null before the create).
IDirect3DVertexDeclaration9* Kovan_PC_FlatEnvironment_GetDeclaration();
