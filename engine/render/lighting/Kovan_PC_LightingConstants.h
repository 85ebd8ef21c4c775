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
void Kovan_PC_Lighting_SetMaterialBlend(const Kovan_RenderMaterial* material);
