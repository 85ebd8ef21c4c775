#pragma once
// The level's environment geometry, lit by the probes and fogged, drawn through the
// material pixel shaders: each batch selects the shader of its material pair's
// permutation word from the material shader cache and its textures and registers
// (Kovan_PC_Lighting_SetFrameConstants, Kovan_PC_Lighting_SetMaterialConstants). On the
// software device those shaders are the routines registered here: the batch's albedo
// times the ambient of the level's probe samples at the batch's centre (their constant
// terms, white without samples) and the level's light colour (white while the level sets
// none), plus its self-illumination where its self-illumination map covers it, then
// blended towards the fog colour by the fog amount at the pixel's view depth
// (docs/LIGHTING.md has the arithmetic). The first pass draws the opaque batches (and
// blended decals), the second the blended ones with their material's blending. The opaque
// batches also write the G-buffer (Kovan_PC_MaterialResponse), which the deferred light
// pass lights.
//
// The batch words this drawing reads beyond the loader's placement: word 6 the render
// material's name hash, word 7 the environment module the batch belongs to. The 104-byte
// vertex starts with its position (three floats), its normal (three floats) and its texture
// coordinate (two floats) at byte 24; the rest is the lighting's. Words 9 to 14 hold the batch's bounds.
//
// Main thread only.

#include <cstdint>

// The frame statistics' triangle counter the environment's draws add to (every pass's).
inline constexpr uint32_t kKovanEnvTriangleCounter = 0;
inline constexpr uint32_t kKovanEnvBatchMaterialWord = 6;
inline constexpr uint32_t kKovanEnvBatchModuleWord = 7;
inline constexpr uint32_t kKovanEnvVertexUvOffset = 24;
inline constexpr char kKovanEnvVertexRoutine[] = "vs_env_lit";

// The environment material shaders of this device by the two permutation bits their
// arithmetic asks about, layer 1's albedo and self-illumination maps: a shader with an
// albedo map reads it on stage 4 ("g_xAlbedoSampler"), one with a self-illumination map
// that map on stage 5 ("g_xSelfIlluminationMapSampler"); without an albedo map the
// surface is white.
inline constexpr uint32_t kKovanEnvWordAlbedo = 0x1;
inline constexpr uint32_t kKovanEnvWordSelfIllumination = 0x100;
inline constexpr uint32_t kKovanEnvAlbedoStage = 4;
inline constexpr uint32_t kKovanEnvSelfIlluminationStage = 5;
inline constexpr const char* kKovanEnvMaterialRoutines[4] = {"ps_env_white", "ps_env_albedo", "ps_env_white_glow",
                                                             "ps_env_albedo_glow"};
constexpr const char* Kovan_PC_EnvMaterialRoutine(uint32_t word) {
  return kKovanEnvMaterialRoutines[((word & kKovanEnvWordAlbedo) != 0 ? 1 : 0) +
                                   ((word & kKovanEnvWordSelfIllumination) != 0 ? 2 : 0)];
}

// Pixel registers the environment's shaders read besides the material shaders' own (c4
// self-illumination, c6 fog near and inverse range while b2, the ambient from c128): the
// level's light colour, (fog density, 0, 0, 0) and the fog colour.
inline constexpr uint32_t kKovanEnvLevelLightRegister = 12;
inline constexpr uint32_t kKovanEnvFogDensityRegister = 13;
inline constexpr uint32_t kKovanEnvFogColourRegister = 14;
// Vertex registers: the material's prelighting colour filter in c0, the UV offsets in c1,
// the view x projection rows from c2, the camera's position in c6 and the view matrix's
// third column (a position's view depth) in c7.
inline constexpr uint32_t kKovanEnvPrelightingRegister = 0;
inline constexpr uint32_t kKovanEnvViewProjectionRegister = 2;
inline constexpr uint32_t kKovanEnvCameraRegister = 6;
inline constexpr uint32_t kKovanEnvViewDepthRegister = 7;

// The lit pass (opaque, or translucent) over the batches the current view sees (the batch
// visibility flags, brought up to the frame's visibility first). A batch whose material is
// water and passes the pass's blend filter joins the water list instead of being drawn.
// The material state (the prelighting filter, the blending) is sent again only when a
// batch's material pair differs from the previous drawn batch's.
void Kovan_PC_Env_RenderLit(bool translucent);
// What the frame's lit passes drew: their batches, how many of them found no material
// shader for their pair's word (drawn without a pixel shader), the distinct words of those
// that found one (the first 8 told), and how often a pair's material state was sent.
struct Kovan_PC_LitReport {
  static constexpr uint32_t kWordsTold = 8;
  uint32_t m_uBatches = 0;
  uint32_t m_uWithoutShader = 0;
  uint32_t m_uMaterialChanges = 0;
  uint32_t m_uShaders = 0;
  uint32_t m_auWords[kWordsTold] = {};
};
const Kovan_PC_LitReport& Kovan_PC_Env_GetLitReport();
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
// The batch's triangles with whatever shaders and states are set (its buffers, its range).
void Kovan_PC_Env_DrawBatchGeometry(IDirect3DDevice9* device, uint32_t batch);
// The level's light colour the drawing uses (red, green, blue in 0..1).
void Kovan_PC_GetFlatAmbient(float rgb[3]);
// The ambient a batch is lit by: the constant terms of the probe samples' set at the
// centre of its bounds, each clamped to 0..1.
void Kovan_PC_GetBatchAmbient(uint32_t batch, float rgb[3]);

// Render init and shutdown: the vertex declaration, the vertex shader and the material
// shaders' routines.
bool Kovan_PC_FlatEnvironment_Create();
void Kovan_PC_FlatEnvironment_Release();
class IDirect3DVertexDeclaration9;
// The vertex registers of the environment's routines: view x projection, the camera's
// position and view depth.
void Kovan_PC_FlatEnvironment_SetViewConstants(IDirect3DDevice9* device);
// The environment vertex's declaration (null before the create).
IDirect3DVertexDeclaration9* Kovan_PC_FlatEnvironment_GetDeclaration();
