/*
 * Works out what a material's shaders need (lookup row, parallax, self-illumination, UV offset,
 * albedo tint) and delivers it to effects in two ways. Kovan_PC_MaterialConstants keeps a copy,
 * filled from the materials and the lookup texture, which is then written to an effect by name or
 * registered with a parameter set. Kovan_PC_Material_ApplyToEffect keeps no copy and writes
 * straight through the effect's cached setters. Both use the same small functions, as does the
 * register path in Kovan_PC_LightingConstants.cpp, so a change to one of those reaches every path.
 * The only state shared between calls is the tint hook.
 */
#include "engine/render/lighting/Kovan_PC_MaterialConstants.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_Render_UvAnimation.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"

namespace {

// The same bit as kKovanMaterialDrawDecal in Kovan_PC_LightingConstants.h; the two must stay
// equal.
constexpr uint32_t kDecalFlag = 0x1;
constexpr int32_t kParallaxSlot = 7;
// Without a material the effect form marks the middle of the texture rather than a row.
constexpr float kNoMaterialRow = 0.5f;

// Null until a hook is set, and then every tint is white.
Kovan_PC_AlbedoTintHook g_pfnTint = nullptr;

// The index is the material's texture slot, so the order must not change. The parallax map in slot
// 7 has a use flag but no texture name here.
const char* const kLayer1TextureNames[7] = {"g_xAlbedo", "g_xNormalMap", "g_xSpecularMap", "g_xTransparencyMap",
                                            "g_xSelfIlluminationMap", "g_xEnvironmentMap",
                                            "g_xReflectivityMask"};
// The stored form carries five textures for the second layer; the direct form uses the seven names
// further down.
const char* const kLayer2TextureNames[5] = {"g_xAlbedo2", "g_xNormalMap2", "g_xSpecularMap2",
                                            "g_xTransparencyMap2", "g_xSelfIlluminationMap2"};
// The effect form has an eighth use flag and a sixth dual flag, for the parallax map.
const char* const kUseNames[8] = {"g_bUseAlbedo", "g_bUseNormalMap", "g_bUseSpecularMap",
                                  "g_bUseTransparencyMap", "g_bUseSelfIlluminationMap", "g_bUseEnvironmentMap",
                                  "g_bUseReflectivityMask", "g_bUseParallaxMap"};
// The first five entries match the texture slots, but entry 5 is the parallax map, which is slot
// 7, not slot 5.
const char* const kDualNames[6] = {"g_bDualAlbedo", "g_bDualNormalMap", "g_bDualSpecularMap",
                                   "g_bDualTransparencyMap", "g_bDualSelfIlluminationMap", "g_bDualParallaxMap"};
const char* const kLayer2EffectTextureNames[7] = {"g_xAlbedo2", "g_xNormalMap2", "g_xSpecularMap2",
                                                  "g_xTransparencyMap2", "g_xSelfIlluminationMap2",
                                                  "g_xEnvironmentMap2", "g_xReflectivityMask2"};
constexpr char kMaterialsTexture[] = "g_xMaterialsTexture";
constexpr char kMaterialsTextureProperties[] = "g_xMaterialsTextureProperties";
constexpr char kMaterialProperties[] = "g_xMaterialProperties";
constexpr char kUvOffsets[] = "g_xUV_Offsets";
constexpr char kSelfIllumination[] = "g_xSelfIlluminationParameters";
constexpr char kAlbedoModifier[] = "g_xAlbedoModifier";
constexpr char kBlendIntoAlbedo[] = "g_bBlendIntoAlbedo";

// A negative slot and a slot whose texture is null both end in the default texture, so a sampler
// does not keep the map of the previous material.
IDirect3DBaseTexture9* TextureOrDefault(int32_t slot) {
  IDirect3DBaseTexture9* texture = slot >= 0 ? Kovan_PC_GetTexture(slot) : nullptr;
  return texture != nullptr ? texture : Kovan_PC_GetDefaultTexture();
}

// Looks at the slot number, not at the texture: a slot whose texture is null still counts as used
// and is drawn with the default texture.
bool HasSlot(const Kovan_RenderMaterial* material, int32_t slot) {
  return material != nullptr && material->m_aiTextureSlots[slot] != -1;
}

// Missing components become 0. The count must not exceed 4, or the copy runs past the local array.
D3DXVECTOR4 Vector(const float* values, int32_t count) {
  float v[4] = {};
  std::copy(values, values + count, v);
  return {v[0], v[1], v[2], v[3]};
}

// The effect form's setters, each through the effect's handle cache by name hash.
struct CachedSetter {
  // Dereferenced without a test, so it must not be null; Kovan_PC_Material_ApplyToEffect checks
  // this before making the setter.
  Kovan_PC_Effect* effect;
  void Bool(const char* name, bool value) const {
    effect->SetBoolCached({name, Kovan_Hash_NameNoCase(name), value});
  }
  void Texture(const char* name, IDirect3DBaseTexture9* value) const {
    effect->SetTextureCached({name, Kovan_Hash_NameNoCase(name), value});
  }
  void Vector4(const char* name, const D3DXVECTOR4& value) const {
    effect->SetVectorCached({name, Kovan_Hash_NameNoCase(name), value});
  }
};

void ApplyMaterialsTexture(const CachedSetter& set) {
  set.Texture(kMaterialsTexture, Kovan_PC_GetMaterialLookupTexture());
  set.Vector4(kMaterialsTextureProperties, {kKovanMaterialTexelWidth, Kovan_PC_GetMaterialLookupScale(), 0, 0});
}

// With the use flags off the layer textures do not matter and are not touched. The tint is plain
// white and the hook is not asked, unlike the register path, which asks it with id -1.
void ApplyWithoutMaterial(const CachedSetter& set) {
  for (const char* name : kUseNames) set.Bool(name, false);
  set.Vector4(kSelfIllumination, {0, 0, 0, 0});
  set.Vector4(kUvOffsets, {0, 0, 0, 0});
  set.Vector4(kAlbedoModifier, {1, 1, 1, 1});
  set.Vector4(kMaterialProperties, {kNoMaterialRow, 0, 0, 0});
  set.Bool(kBlendIntoAlbedo, false);
}

void ApplyMaterial(const CachedSetter& set, const Kovan_RenderMaterial& material, const Kovan_RenderMaterial* second,
                   const Kovan_PC_MaterialOwner* owner) {
  for (int32_t slot = 0; slot < 8; ++slot) {
    set.Bool(kUseNames[slot], HasSlot(&material, slot));
    // Eight flags but seven texture names, so slot 7 must stop here or the name arrays would be
    // read past their end.
    if (slot < 7) set.Texture(kLayer1TextureNames[slot], TextureOrDefault(material.m_aiTextureSlots[slot]));
    if (slot < 7)
      set.Texture(kLayer2EffectTextureNames[slot],
                  second != nullptr ? TextureOrDefault(second->m_aiTextureSlots[slot]) : Kovan_PC_GetDefaultTexture());
  }
  // Entries 0 to 4 test the slot of the same number and entry 5 tests slot 7. Without a second
  // layer every dual flag is written as false, which clears those of an earlier material.
  for (int32_t slot = 0; slot < 6; ++slot)
    set.Bool(kDualNames[slot], HasSlot(second, slot < 5 ? slot : kParallaxSlot));
  // One scratch array serves all the parameters: each step fills all four values and passes them
  // on before the next overwrites them.
  float values[4];
  Kovan_PC_MaterialProperties(material, values);
  set.Vector4(kMaterialProperties, Vector(values, 4));
  Kovan_PC_MaterialSelfIllumination(material, owner, values);
  set.Vector4(kSelfIllumination, Vector(values, 4));
  const void* state = owner != nullptr ? owner->m_pAnimationState : nullptr;
  Kovan_PC_MaterialUvOffset(&material, state, values);
  // Second half of the same vector: x and y move the first layer, z and w the second, both by the
  // owner's animation state.
  Kovan_PC_MaterialUvOffset(second, state, values + 2);
  set.Vector4(kUvOffsets, Vector(values, 4));
  // The tint's alpha goes to the effect here, whereas register c5 carries the material's fourth
  // value in that place.
  Kovan_PC_GetAlbedoTint(owner != nullptr ? owner->m_pTintOwner : nullptr, material.m_iStencil, values);
  set.Vector4(kAlbedoModifier, Vector(values, 4));
  set.Bool(kBlendIntoAlbedo, Kovan_PC_MaterialBlendsIntoAlbedo(material));
}

}  // namespace

// Replaces any earlier hook; null brings back the white tint.
void Kovan_PC_SetAlbedoTintHook(Kovan_PC_AlbedoTintHook hook) { g_pfnTint = hook; }

void Kovan_PC_GetAlbedoTint(const void* owner, int32_t materialId, float rgba[4]) {
  std::fill(rgba, rgba + 4, 1.0f);
  // The hook sees white on entry, so it may change just some of the channels. When it returns
  // false, white is filled in again, because it may have written part of a colour before giving
  // up.
  if (g_pfnTint != nullptr && !g_pfnTint(owner, materialId, rgba)) std::fill(rgba, rgba + 4, 1.0f);
}

void Kovan_PC_MaterialProperties(const Kovan_RenderMaterial& material, float out[4]) {
  // The half moves the coordinate to the middle of the row, so filtering does not blend in the
  // neighbouring material: row 3 is read at 3.5 rows.
  out[0] = (static_cast<float>(material.m_iLookupRow) + 0.5f) * kKovanMaterialRowScale;
  out[1] = material.m_fScalar2;
  out[2] = material.m_fParallaxScalar;
  // Minus half the scale centres a height of 0 to 1 on zero: a scale of 0.04 gives -0.02, so
  // height x scale + bias runs from -0.02 to 0.02.
  out[3] = material.m_fParallaxScalar * -0.5f;
}

void Kovan_PC_MaterialSelfIllumination(const Kovan_RenderMaterial& material,
                                       const Kovan_PC_MaterialOwner* owner, float out[4]) {
  float strength = 0.0f, mix = 0.0f, colour[4];
  material.GetEnvironment(owner != nullptr ? owner->m_pxOverride : nullptr,
                          owner != nullptr ? owner->m_pAnimationState : nullptr, &strength, &mix, colour);
  for (int32_t channel = 0; channel < 3; ++channel) out[channel] = colour[channel] * strength * mix;
  out[3] = (1.0f - mix) * strength;
}

void Kovan_PC_MaterialUvOffset(const Kovan_RenderMaterial* material, const void* animationState, float out[2]) {
  out[0] = out[1] = 0.0f;
  if (material == nullptr || material->m_uAnimationId == 0) return;
  // Cleared again on failure, since the call may already have written to the output.
  if (!Kovan_Render_GetUvOffset(material->m_uAnimationId, animationState, out)) out[0] = out[1] = 0.0f;
}

// The counterpart of the blended-but-not-decal test in Kovan_PC_LightingConstants.cpp: a material
// with a non-zero blend mode passes exactly one of the two.
bool Kovan_PC_MaterialBlendsIntoAlbedo(const Kovan_RenderMaterial& material) {
  return material.m_iBlendMode != 0 && (material.m_uDrawFlags & kDecalFlag) != 0;
}

// Fills everything except the materials texture and its properties, which SetMaterialsTexture
// supplies. The owner is used for self-illumination only; UV offsets and tint are worked out
// without it. The result is true in every case.
bool Kovan_PC_MaterialConstants::SetFromMaterials(const Kovan_RenderMaterial& material,
                                                  const Kovan_RenderMaterial* second,
                                                  const Kovan_PC_MaterialOwner* owner) {
  for (int32_t slot = 0; slot < kKovanMaterialUseFlags; ++slot) {
    m_apxLayer1[slot] = TextureOrDefault(material.m_aiTextureSlots[slot]);
    m_abUse[slot] = HasSlot(&material, slot);
  }
  for (int32_t slot = 0; slot < kKovanMaterialDualFlags; ++slot) {
    // A missing second layer is passed as slot -1, which gives the default texture and a false
    // flag.
    m_apxLayer2[slot] = TextureOrDefault(second != nullptr ? second->m_aiTextureSlots[slot] : -1);
    // Here the loop index is the slot itself. That fits the names only for the first five flags,
    // as the sixth name belongs to slot 7.
    m_abDual[slot] = HasSlot(second, slot);
  }
  Kovan_PC_MaterialProperties(material, m_afMaterialProperties);
  Kovan_PC_MaterialUvOffset(&material, nullptr, m_afUvOffsets);
  Kovan_PC_MaterialUvOffset(second, nullptr, m_afUvOffsets + 2);
  Kovan_PC_MaterialSelfIllumination(material, owner, m_afSelfIllumination);
  float tint[4];
  Kovan_PC_GetAlbedoTint(nullptr, material.m_iStencil, tint);
  // Only red, green and blue are kept; the alpha is dropped, which is why Register binds three
  // floats.
  std::copy(tint, tint + 3, m_afAlbedoModifier);
  m_bBlendIntoAlbedo = Kovan_PC_MaterialBlendsIntoAlbedo(material);
  return true;
}

bool Kovan_PC_MaterialConstants::SetFromMaterial(const Kovan_RenderMaterial& material,
                                                 const Kovan_PC_MaterialOwner* owner) {
  // The null second layer also resets its textures and flags, so nothing remains from an earlier
  // pair.
  SetFromMaterials(material, nullptr, owner);
  m_afUvOffsets[2] = m_afUvOffsets[3] = 0.0f;
  return true;
}

bool Kovan_PC_MaterialConstants::SetMaterialsTexture() {
  // The pointer is stored with no reference taken here and the scale is a copy, so call this again
  // after the lookup texture has been rebuilt.
  m_pxMaterialsTexture = Kovan_PC_GetMaterialLookupTexture();
  m_afMaterialsTextureProperties[0] = kKovanMaterialTexelWidth;
  m_afMaterialsTextureProperties[1] = Kovan_PC_GetMaterialLookupScale();
  return true;
}

// Turns the maps off but keeps the texture pointers. Call it after SetFromMaterials, which writes
// the flags again.
void Kovan_PC_MaterialConstants::ClearUseFlags() { std::fill(std::begin(m_abUse), std::end(m_abUse), false); }
void Kovan_PC_MaterialConstants::ClearDualFlags() { std::fill(std::begin(m_abDual), std::end(m_abDual), false); }

void Kovan_PC_MaterialConstants::ApplyToEffect(Kovan_PC_Effect* effect) const {
  if (effect == nullptr) return;
  for (int32_t i = 0; i < 7; ++i) effect->SetTexture(kLayer1TextureNames[i], m_apxLayer1[i]);
  for (int32_t i = 0; i < 5; ++i) effect->SetTexture(kLayer2TextureNames[i], m_apxLayer2[i]);
  effect->SetTexture(kMaterialsTexture, m_pxMaterialsTexture);
  effect->SetVector(kMaterialProperties, Vector(m_afMaterialProperties, 4));
  // Passed as raw bytes, because this array is bound as two floats and copying four into a vector
  // would read beyond them.
  effect->SetValue(kMaterialsTextureProperties, m_afMaterialsTextureProperties, sizeof(m_afMaterialsTextureProperties));
  for (int32_t i = 0; i < kKovanMaterialUseFlags; ++i) effect->SetBool(kUseNames[i], m_abUse[i]);
  for (int32_t i = 0; i < kKovanMaterialDualFlags; ++i) effect->SetBool(kDualNames[i], m_abDual[i]);
  effect->SetVector(kUvOffsets, Vector(m_afUvOffsets, 4));
  effect->SetVector(kSelfIllumination, Vector(m_afSelfIllumination, 4));
}

// The binders are given the addresses of members, not their values. The object must therefore stay
// alive and in place for as long as the set may read through them.
void Kovan_PC_MaterialConstants::Register(Kovan_PC_EffectParameterSet& set) const {
  for (int32_t i = 0; i < 7; ++i) Kovan_PC_Binder_AddTexture(set, kLayer1TextureNames[i], &m_apxLayer1[i], 1, false);
  for (int32_t i = 0; i < 5; ++i) Kovan_PC_Binder_AddTexture(set, kLayer2TextureNames[i], &m_apxLayer2[i], 1, false);
  Kovan_PC_Binder_AddTexture(set, kMaterialsTexture, &m_pxMaterialsTexture, 1, false);
  Kovan_PC_Binder_AddFloat(set, kMaterialProperties, m_afMaterialProperties, 4, false);
  Kovan_PC_Binder_AddFloat(set, kMaterialsTextureProperties, m_afMaterialsTextureProperties, 2, false);
  for (int32_t i = 0; i < kKovanMaterialUseFlags; ++i) Kovan_PC_Binder_AddBool(set, kUseNames[i], &m_abUse[i], 1, false);
  for (int32_t i = 0; i < kKovanMaterialDualFlags; ++i)
    Kovan_PC_Binder_AddBool(set, kDualNames[i], &m_abDual[i], 1, false);
  Kovan_PC_Binder_AddFloat(set, kUvOffsets, m_afUvOffsets, 4, false);
  Kovan_PC_Binder_AddFloat(set, kAlbedoModifier, m_afAlbedoModifier, 3, false);
  // Bound as one vector of four, so the count is 1, not 4 as for the float arrays.
  Kovan_PC_Binder_AddVector(set, kSelfIllumination, m_afSelfIllumination, 1, false);
  Kovan_PC_Binder_AddBool(set, kBlendIntoAlbedo, &m_bBlendIntoAlbedo, 1, false);
}

void Kovan_PC_Material_ApplyToEffect(const Kovan_RenderMaterial* material, const Kovan_RenderMaterial* second,
                                     const Kovan_PC_MaterialOwner* owner, Kovan_PC_Effect* effect) {
  if (effect == nullptr) return;
  const CachedSetter set{effect};
  // Set before the material is tested, as both branches need the lookup texture and its scale.
  ApplyMaterialsTexture(set);
  if (material == nullptr) {
    ApplyWithoutMaterial(set);
    return;
  }
  ApplyMaterial(set, *material, second, owner);
}
