#pragma once
// One or two render materials turned into the inputs of the material effects: a record
// whose fields effect parameter sets bind by reference (the projector and deferred
// passes refill it before each draw), the same record sent straight to an effect, and
// the direct form through an effect's cached parameter handles.
//
// Which render material words are read (the material record's own names in brackets):
// row index [m_iLookupRow], textures [m_aiTextureSlots, albedo .. normal detail], material
// property value [m_fScalar2], parallax scale [m_fParallaxScalar], self-illumination
// strength, mix and colour [the environment scalar, value and colour, through the
// owner's override], albedo modifier's fourth value [m_fScalar4], the game's identifier
// [m_iStencil], decal [draw flag bit 0], blend mode and UV animation [m_uAnimationId].
// The arithmetic is in docs/LIGHTING.md.
//
// Main thread only.

#include <cstdint>

#include "engine/render/Kovan_RenderMaterial.h"

class IDirect3DBaseTexture9;
class Kovan_PC_EffectParameterSet;
struct Kovan_PC_Effect;

// Whom a material is drawn for: the instance's self-illumination override and its
// UV-animation state, and what the game's albedo tint hook is handed.
struct Kovan_PC_MaterialOwner {
  const Kovan_RenderMaterial::EnvironmentOverride* m_pxOverride = nullptr;
  const void* m_pAnimationState = nullptr;
  const void* m_pTintOwner = nullptr;
};

// The game's albedo tint of a material drawn for an owner (red, green, blue, fourth);
// false leaves (1, 1, 1, 1).
using Kovan_PC_AlbedoTintHook = bool (*)(const void* owner, int32_t materialId, float rgba[4]);
void Kovan_PC_SetAlbedoTintHook(Kovan_PC_AlbedoTintHook hook);
// The hook's answer for (owner, material identifier or -1), (1, 1, 1, 1) without one.
void Kovan_PC_GetAlbedoTint(const void* owner, int32_t materialId, float rgba[4]);

inline constexpr float kKovanMaterialRowScale = 0.0009765625f;        // 1 / 1024 rows
inline constexpr float kKovanMaterialTexelWidth = 0.00390625f;        // 1 / 256 texels
inline constexpr int32_t kKovanMaterialUseFlags = 7;
inline constexpr int32_t kKovanMaterialDualFlags = 5;
// Layer 1's specular map: its texture and use flag.
inline constexpr int32_t kKovanMaterialSpecularSlot = 2;

// ((row + 0.5) / 1024, property value, parallax scale, parallax scale x -0.5).
void Kovan_PC_MaterialProperties(const Kovan_RenderMaterial& material, float out[4]);
// (r s m, g s m, b s m, (1 - m) s) from the owner's override when it has one, else the
// material's, dark while the key of the owner's playback of its UV animation (the
// animation's own without an owner) clears bit 0.
void Kovan_PC_MaterialSelfIllumination(const Kovan_RenderMaterial& material,
                                       const Kovan_PC_MaterialOwner* owner, float out[4]);
// The layer's UV-animation offset, (0, 0) without an animation.
void Kovan_PC_MaterialUvOffset(const Kovan_RenderMaterial* material, const void* animationState, float out[2]);
// Blend mode not 0 and the decal flag set.
bool Kovan_PC_MaterialBlendsIntoAlbedo(const Kovan_RenderMaterial& material);

struct Kovan_PC_MaterialConstants {
  // layer 1: albedo, normal, specular, transparency, self-illumination, environment,
  // reflectivity; layer 2: albedo .. self-illumination
  IDirect3DBaseTexture9* m_apxLayer1[7] = {};
  IDirect3DBaseTexture9* m_apxLayer2[5] = {};
  IDirect3DBaseTexture9* m_pxMaterialsTexture = nullptr;
  float m_afMaterialProperties[4] = {};
  float m_afMaterialsTextureProperties[2] = {1.0f, 1.0f};
  bool m_abUse[kKovanMaterialUseFlags] = {};
  bool m_abDual[kKovanMaterialDualFlags] = {};
  float m_afUvOffsets[4] = {};
  float m_afSelfIllumination[4] = {};
  float m_afAlbedoModifier[3] = {1.0f, 1.0f, 1.0f};
  bool m_bBlendIntoAlbedo = false;

  bool SetFromMaterials(const Kovan_RenderMaterial& material, const Kovan_RenderMaterial* second,
                        const Kovan_PC_MaterialOwner* owner);
  bool SetFromMaterial(const Kovan_RenderMaterial& material, const Kovan_PC_MaterialOwner* owner);
  // The materials texture and (1/256, its value scale).
  bool SetMaterialsTexture();
  void ClearUseFlags();
  void ClearDualFlags();
  // Every field but the albedo modifier and blend into albedo.
  void ApplyToEffect(Kovan_PC_Effect* effect) const;
  // Non-static binders on every field, in field order.
  void Register(Kovan_PC_EffectParameterSet& set) const;
};

// The direct form: with a material its textures (layer 2's the default texture without a
// second material), the eight use and six dual flags, properties, self-illumination, UV
// offsets with the owner's animation state, the albedo tint and blend into albedo;
// without one the materials texture, use flags off, self-illumination and offsets 0,
// modifier (1, 1, 1, 1), properties (0.5, 0, 0, 0), and dual flags and textures as they were.
void Kovan_PC_Material_ApplyToEffect(const Kovan_RenderMaterial* material, const Kovan_RenderMaterial* second,
                                     const Kovan_PC_MaterialOwner* owner, Kovan_PC_Effect* effect);
