#pragma once
// What the material drawing does around a draw that uses render materials: the material
// lookup texture and its samplers, the pixel shader and texture of a pair of materials,
// and a material's blending.
//
// Main thread only.

#include <cstdint>

struct Kovan_RenderMaterial;
class IDirect3DPixelShader9;

// The stage a material's first texture (its albedo) is bound to; stage 0 holds the
// material lookup texture.
inline constexpr uint32_t kKovanMaterialAlbedoStage = 1;

// Linear filtering on every sampler, the lookup texture clamped on stage 0.
void Kovan_PC_BindMaterialLookup(bool translucentPass);
// The material shader of the word (null when the level brought none) and the first
// material's albedo on its stage; a missing material binds nothing.
IDirect3DPixelShader9* Kovan_PC_ApplyMaterialPair(uint32_t permutationWord, const Kovan_RenderMaterial* material,
                                                  const Kovan_RenderMaterial* second);
// Additive (mode 1) and alpha blending (mode 2) write no depth; anything else is opaque
// with depth writes. Draw flag bit 4 counts as mode 0.
void Kovan_PC_ApplyMaterialBlend(const Kovan_RenderMaterial* material);
