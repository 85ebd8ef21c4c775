#pragma once
// The water pass: the batches the lit environment passes set aside, drawn last with the
// effect "Env_Water". The scene drawn so far is captured first; each water pixel then
// shows that capture seen through the surface (pushed aside by the ripples of two
// scrolled normal maps and two travelling waves), fogged by the depth of water between
// the surface and what lies under it, mixed with the reflection by a Fresnel term and
// fogged by the level's fog (docs/LIGHTING.md, "Water"). Water writes no depth and is
// seen from both sides.
//
// A material is water when the game's surface test says its surface set is
// (Kovan_RenderMaterial_SetWaterSurfaceTest).
//
// Main thread only.

#include <cstdint>

struct Kovan_RenderMaterial;
class IDirect3DBaseTexture9;

// The per-batch values of the water effect, bound by reference into the water parameter
// set (refilled in place before each batch).
struct Kovan_PC_WaterValues {
  bool m_bUseTransparencyMap = false;
  bool m_bDualNormalMap = false;
  float m_fWaterFogScale = 1.0f;
  float m_fVolumetricDepthScale = 5.0f;
  float m_fRippleScale = 1.0f;
  float m_fDistortionScale = 1.0f;
  float m_fTwoOverScreenWidth = 0.0f;
  float m_fTwoOverScreenHeight = 0.0f;
  float m_afReflectionColour[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float m_afRefractionColour[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float m_afFogColour[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  float m_afScroll[4] = {0.0f, 0.0f, 1.0f, 0.0f};   // u x t, v x t, scale, 0
  float m_afScroll2[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  float m_afWavesX[4] = {0.0f, 1.0f, 0.0f, 0.0f};   // amplitude, frequency, speed x t, 0
  float m_afWavesZ[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  IDirect3DBaseTexture9* m_pxDepthTexture = nullptr;
  IDirect3DBaseTexture9* m_pxBackBufferTexture = nullptr;
  IDirect3DBaseTexture9* m_pxTransparencyMap = nullptr;
  IDirect3DBaseTexture9* m_pxNormalMap = nullptr;
  IDirect3DBaseTexture9* m_pxNormalMap2 = nullptr;
  IDirect3DBaseTexture9* m_pxReflectionTexture = nullptr;
};

// The material values of a water batch at game time t (seconds): the colours, scales,
// scrolls and waves of its first layer, the second layer's normal map when it has one;
// a volumetric depth that is not positive counts as the default 1.
void Kovan_PC_Env_WaterValuesOf(const Kovan_RenderMaterial& material, const Kovan_RenderMaterial* second, float t,
                                Kovan_PC_WaterValues* out);
// The values bound into the water parameter set (what the last batch was drawn with).
const Kovan_PC_WaterValues& Kovan_PC_Env_GetWaterValues();

// Drawn before the water surface, after the alpha clear: the particles of the water
// layer. Installed by start-up; null draws none.
using Kovan_PC_WaterParticleLayer = void (*)();
void Kovan_PC_Env_SetWaterParticleLayer(Kovan_PC_WaterParticleLayer layer);
Kovan_PC_WaterParticleLayer Kovan_PC_Env_GetWaterParticleLayer();

// What the last water pass that drew did: its batches, whether it took the scene capture
// itself and whether it drew the particle layer.
struct Kovan_PC_WaterReport {
  uint32_t m_uBatches = 0;
  bool m_bCaptured = false;
  bool m_bParticleLayer = false;
};
const Kovan_PC_WaterReport& Kovan_PC_Env_GetLastWaterReport();

// The water pass over the scene drawn so far; while `enabled` is false (the scene
// switch), nothing is drawn. The list is empty afterwards, drawn or not, unless the
// effect is missing, when it waits for the next opaque pass to empty it.
void Kovan_PC_Env_RenderWater(bool enabled);

// Render init and shutdown: the water routines, shaders and the water parameter set.
bool Kovan_PC_EnvWater_Create();
void Kovan_PC_EnvWater_Release();
