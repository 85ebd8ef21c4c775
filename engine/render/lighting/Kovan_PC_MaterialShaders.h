#pragma once
// The material side of drawing that the lighting code owns, to the extent the renderer
// core calls it: the material pixel shaders by permutation word (filled by the PC render
// data's material effects), applying a material pair (its shader, blending and depth
// writes), and binding the material lookup texture with its samplers.
//
// Main thread only.

#include <cstdint>

class IDirect3DPixelShader9;
struct Kovan_RenderMaterial;
class Kovan_Animation_HierarchyInstance;

// A material shader's samplers: texture slot s of layer l at 2s + l (slots in the render
// material's order, albedo .. normal detail).
inline constexpr int32_t kKovanMaterialSamplerCount = 20;

struct Kovan_PC_MaterialShader {
  uint32_t m_uWord = 0;
  IDirect3DPixelShader9* m_pxShader = nullptr;  // null when the entry came without code
  // The stage of each sampler, -1 where the shader has none: read from the compiled
  // shader's sampler table by the samplers' names ("g_xAlbedoSampler", "g_xAlbedo2Sampler",
  // "g_xNormalMapSampler" .. "g_xNormalDetailMap2Sampler"); all -1 when the code has no
  // table or none can be read.
  int32_t m_aiSamplers[kKovanMaterialSamplerCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};


// A pixel shader made from the compiled code (null code: an entry without a shader) and
// kept under the word; null, with the new shader released again, when the word has one.
Kovan_PC_MaterialShader* Kovan_PC_MaterialShaderCache_Add(uint32_t word, const void* code);
const Kovan_PC_MaterialShader* Kovan_PC_MaterialShaderCache_Find(uint32_t word);
uint32_t Kovan_PC_MaterialShaderCache_Count();
// Releases every shader (renderer shutdown).
void Kovan_PC_MaterialShaderCache_Clear();

// The software device's routine for material shaders whose only layer is the
// material's first texture (on stage 1), unlit: "ps_material_layer0".
inline constexpr char kKovanMaterialLayerRoutine[] = "ps_material_layer0";
void Kovan_PC_MaterialShaders_RegisterRoutines();

// Sets the word's cached pixel shader, the material's first texture on stage 1 and its
// blending. A word without a
// shader keeps the pixel shader bound: this device has no fixed-function stand-in for
// material shading, so leaving none bound would draw the part through the texture stages.
void Kovan_PC_ApplyMaterialPair(uint32_t word, const Kovan_RenderMaterial* material,
                                const Kovan_RenderMaterial* second, Kovan_Animation_HierarchyInstance* instance);
// Blend mode 1: no depth writes, blend preset 5; mode 2: no depth writes, preset 1;
// otherwise (draw flag bit 4 counts as mode 0) depth writes and opaque.
void Kovan_PC_ApplyMaterialBlend(const Kovan_RenderMaterial* material);
// Linear filters on samplers 0..15 and, when it exists, the material lookup texture on
// stage 0 with clamped addressing.
void Kovan_PC_BindMaterialLookup(bool translucentPass);
