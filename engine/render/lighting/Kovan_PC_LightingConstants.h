#pragma once
// Per-draw lighting of the material pixel shaders: the blend states a material asks for
// (decals biased towards the eye and kept out of the extra targets' non-colour
// channels), and the ambient registers c128 to c133 from the published probe sets (per
// colour (x, y, z, constant), the dominant light's direction and colour for blended
// materials, and the fog colour). The arithmetic is in docs/LIGHTING.md.
//
// Main thread only.

#include <cstdint>

struct Kovan_RenderMaterial;
struct Kovan_Lighting_CoefficientSet;
struct Kovan_PC_Effect;
struct Kovan_PC_MaterialOwner;

inline constexpr uint32_t kKovanMaterialDrawDecal = 0x1;
inline constexpr uint32_t kKovanMaterialDrawRefracting = 0x10;
inline constexpr uint32_t kKovanAmbientRegister = 128;
inline constexpr uint32_t kKovanAmbientRegisterCount = 6;
inline constexpr float kKovanDecalDepthBias = -0.0001f;

// Each of the four columns (constant, x, y, z) moves towards its luminance
// (0.3 r + 0.59 g + 0.11 b) x amount times the tint colour; amount clamped to 0..1.
void Kovan_Lighting_TintCoefficients(Kovan_Lighting_CoefficientSet* set, float red, float green, float blue,
                                     float amount);

// The material's lighting set: without a material the published sum; with one the
// sample set tinted by its prelighting colour, scaled by its lighting scale, plus the
// light set for a blended material that is not a decal.
void Kovan_PC_Lighting_MaterialSet(const Kovan_RenderMaterial* material, Kovan_Lighting_CoefficientSet* out);
// The six registers from c128 as the shaders read them (24 floats).
void Kovan_PC_Lighting_AmbientRegisters(const Kovan_RenderMaterial* material, float registers[24]);
void Kovan_PC_Lighting_SetAmbientConstants(const Kovan_RenderMaterial* material);
// The same lighting for an effect: "g_xRedSH", "g_xGreenSH", "g_xBlueSH" as (x, y, z,
// constant) and, for a blended material that is not a decal, "g_xSHLightDirection"
// (direction, 1) and "g_xSHLightColour" (the registers' dominant colour).
void Kovan_PC_Lighting_SetSHEffectParameters(const Kovan_RenderMaterial* material, Kovan_PC_Effect* effect);
void Kovan_PC_Lighting_SetMaterialBlend(const Kovan_RenderMaterial* material);

// The per-pass registers of the material pixel shaders.
inline constexpr uint32_t kKovanFrameFogRegister = 6;
inline constexpr uint32_t kKovanFrameScreenRegister = 7;
inline constexpr uint32_t kKovanFrameViewRegister = 8;
inline constexpr uint32_t kKovanFrameFogOnRegister = 2;  // boolean b2
inline constexpr uint32_t kKovanFrameFogStage = 1;
inline constexpr uint32_t kKovanFrameCaptureStage = 2;
inline constexpr uint32_t kKovanFrameNormalDepthStage = 3;
// Linear filtering on every stage and the materials texture on stage 0 (clamped); when
// full (the translucent pass) also b2 = fog on and x-ray mode off, and while b2 c6 = (fog near,
// fog inverse range, 0, 0) with the fog texture on stage 1 (clamped U); the scene's
// normals and depth on stage 3, stages 2 and 3 point-filtered and clamped; c7 = (1/W,
// 1/H, 0.5/W, 0.5/H) of the back buffer and c8 to c11 the view matrix.
void Kovan_PC_Lighting_SetFrameConstants(bool full);

// The registers of a material pair for the material pixel shaders.
inline constexpr uint32_t kKovanMaterialRegisterCount = 6;  // c0 .. c5
inline constexpr uint32_t kKovanMaterialUvRegister = 1;     // vertex c1
inline constexpr uint32_t kKovanMaterialAlphaBlendedRegister = 3;  // boolean b3
inline constexpr uint32_t kKovanMaterialSelfIlluminationRegister = 4;
// c0 material properties ((1 / 2048, 0, 0, 0) without a material), c1 (1 / 256, the
// materials texture's scale, 0, 0), c2 and c3 the detail parameters of the two layers,
// c4 self-illumination, c5 the game's albedo tint with the material's fourth value.
void Kovan_PC_Lighting_MaterialRegisters(const Kovan_RenderMaterial* material, const Kovan_RenderMaterial* second,
                                         const Kovan_PC_MaterialOwner* owner, float registers[24]);
// The key's pixel shader (none when the key has none), the registers above, b3 = the
// material is alpha blended (blend mode 2), the UV offsets in vertex c1; a refracting
// material gets the scene capture (taken when this frame has none yet) on stage 2; each
// layer's textures go on the stages the shader's sampler table gives, repeating, read as
// sRGB for albedo and environment maps while gamma correction is on.
void Kovan_PC_Lighting_SetMaterialConstants(uint32_t shaderKey, const Kovan_RenderMaterial* material,
                                            const Kovan_RenderMaterial* second, const Kovan_PC_MaterialOwner* owner);
