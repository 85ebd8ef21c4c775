/*
 * Turns a material and the published probe lighting into the constants, textures and render states
 * of a draw. The functions named Registers only fill an array of 24 floats and leave the device
 * alone, so the device path and the effect path can share one result; the Set functions send it
 * on. Ambient lighting runs from the probe sets through the tint and scale into six registers,
 * with a light direction and colour added for blended materials that are not decals. The frame
 * constants prepare sampler stages 1 to 3, and the per-draw constants later rely on stage 2 being
 * set up that way. Textures bound straight on the device are also marked stale in the render state
 * record.
 */
#include "engine/render/lighting/Kovan_PC_LightingConstants.h"

#include <algorithm>
#include <iterator>
#include <bit>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_PC_Fog.h"
#include "engine/render/lighting/Kovan_PC_MaterialConstants.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

// A squared length, so this stands for a vector shorter than 0.001.
constexpr float kStraightDownSquared = 1e-6f;
constexpr DWORD kAllChannels = 0xF;
// Red, green and blue without the alpha bit (8).
constexpr DWORD kColourChannels = 0x7;

// False for a null material, so code after a true result may dereference the pointer without its
// own test.
bool IsBlendedNotDecal(const Kovan_RenderMaterial* material) {
  return material != nullptr && material->m_iBlendMode != 0 &&
         (material->m_uDrawFlags & kKovanMaterialDrawDecal) == 0;
}

// A refracting material counts as opaque here, whatever its blend mode, because it reads what lies
// behind it from the scene capture. The lighting and b3 test m_iBlendMode directly and are not
// affected by this.
int32_t BlendModeOf(const Kovan_RenderMaterial* material) {
  if (material == nullptr || (material->m_uDrawFlags & kKovanMaterialDrawRefracting) != 0) return 0;
  return material->m_iBlendMode;
}

// Point filtering matters for stages read texel by texel: linear filtering would mix the normals
// or depths of neighbouring surfaces. The mip filter and the W address are left as they were.
void PointClamped(IDirect3DDevice9* device, DWORD stage) {
  device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
}

// Goes into c0.x when a draw has no material. The effect path has a constant of the same name with
// another value, 0.5, so the two are not interchangeable.
constexpr float kNoMaterialRow = 0.00048828125f;
constexpr int32_t kAlbedoSlot = 0;
constexpr int32_t kEnvironmentSlot = 5;

// Each layer's textures on the stages the shader has samplers for; a layer without a
// texture in a slot leaves that stage as it was.
void BindLayerTextures(IDirect3DDevice9* device, const Kovan_PC_MaterialShader& shader,
                       const Kovan_RenderMaterial* const layers[2]) {
  // Read once, so every stage bound by this call agrees on it.
  const bool gamma = Kovan_PC_UseGammaCorrection();
  for (int32_t slot = 0; slot < kKovanRenderMaterialTextures; ++slot) {
    for (int32_t layer = 0; layer < 2; ++layer) {
      // The table interleaves the layers: slot 5 of the second layer is entry 2 x 5 + 1 = 11. A
      // negative entry means the shader has no sampler for that texture.
      const int32_t stage = shader.m_aiSamplers[2 * slot + layer];
      if (layers[layer] == nullptr || stage < 0 || layers[layer]->m_aiTextureSlots[slot] == -1) continue;
      Kovan_PC_RequestTexture(stage, layers[layer]->m_aiTextureSlots[slot]);
      const auto sampler = static_cast<DWORD>(stage);
      device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
      device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
      // Written as 0 too, since a sampler state lasts until it is changed and a stage may have
      // held an sRGB map in the previous draw. Slots other than these two, normal maps among them,
      // are read as stored, because the sRGB curve would bend their values.
      device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE,
                              gamma && (slot == kAlbedoSlot || slot == kEnvironmentSlot) ? 1 : 0);
    }
  }
}

// b2 is written on every call, so an earlier pass's fog cannot stay switched on. With fog off, c6
// and stage 1 keep their old contents, which is why shaders must test b2 before using them.
void SetFogFrame(IDirect3DDevice9* device) {
  const BOOL fogOn = Kovan_Fog_IsEnabled() && !Kovan_Visibility_XRayMode() ? 1 : 0;
  device->SetPixelShaderConstantB(kKovanFrameFogOnRegister, &fogOn, 1);
  if (fogOn == 0) return;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  const float c6[4] = {fog.m_fNear, fog.m_fInverseRange, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanFrameFogRegister, c6, 1);
  device->SetTexture(kKovanFrameFogStage, Kovan_PC_Fog_GetTexture());
  // The texture went to the device without a slot request, so the recorded slot no longer
  // describes this stage. Marking it stale keeps a later request for the same slot from being
  // taken as already bound.
  Kovan_PC_GetRenderStates().m_aiTextureSlot[kKovanFrameFogStage] = Kovan_PC_TextureStale;
  device->SetSamplerState(kKovanFrameFogStage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
}

}  // namespace

void Kovan_Lighting_TintCoefficients(Kovan_Lighting_CoefficientSet* set, float red, float green, float blue,
                                     float amount) {
  // Beyond 0..1 the blend would overshoot: an amount of 2 would subtract the original colour.
  const float a = std::clamp(amount, 0.0f, 1.0f);
  const float tint[3] = {red, green, blue};
  for (int32_t term = 0; term < 4; ++term) {
    // Taken before the inner loop overwrites the channels it reads. A column (1, 0, 0) with amount
    // 0.5 and a white tint gives l = 0.15 and becomes (0.65, 0.15, 0.15), whose luminance is still
    // 0.3; a darker tint lowers it.
    const float l = (0.3f * set->At(0, term) + 0.59f * set->At(1, term) + 0.11f * set->At(2, term)) * a;
    for (int32_t channel = 0; channel < 3; ++channel)
      set->At(channel, term) = set->At(channel, term) * (1.0f - a) + l * tint[channel];
  }
}

// The material record carries its prelighting colour in the colour's red, green and
// blue, the tint amount in its fourth value and the lighting scale in its scalar.
void Kovan_PC_Lighting_MaterialSet(const Kovan_RenderMaterial* material, Kovan_Lighting_CoefficientSet* out) {
  const Kovan_Lighting_Published& published = Kovan_Lighting_GetPublished();
  if (material == nullptr) {
    *out = published.m_xSum;
    return;
  }
  *out = published.m_xSample;
  // Tint first, then scale, then the light set: the light added below is therefore neither tinted
  // nor scaled by the material.
  Kovan_Lighting_TintCoefficients(out, material->m_afColour[0], material->m_afColour[1],
                                  material->m_afColour[2], material->m_afColour[3]);
  for (float& term : out->m_af) term *= material->m_fScalar;
  if (IsBlendedNotDecal(material)) out->Add(published.m_xLight);
}

// Floats 0 to 11 are the three colour channels, 12 to 15 the light direction, 16 to 19 its colour
// and 20 to 23 the fog colour. Everything is zeroed first, so an opaque material, a decal or a
// null one leaves 12 to 23 at zero.
void Kovan_PC_Lighting_AmbientRegisters(const Kovan_RenderMaterial* material, float registers[24]) {
  std::fill(registers, registers + 24, 0.0f);
  Kovan_Lighting_CoefficientSet set;
  Kovan_PC_Lighting_MaterialSet(material, &set);
  for (int32_t channel = 0; channel < 3; ++channel) {
    float* r = registers + channel * 4;
    // The set stores the constant as term 0, while the shaders expect it last, hence the rotated
    // order.
    r[0] = set.At(channel, 1), r[1] = set.At(channel, 2), r[2] = set.At(channel, 3),
    r[3] = set.At(channel, 0);
  }
  if (!IsBlendedNotDecal(material)) return;
  Kovan_Vector3 d = Kovan_Math_LinearRgbDirection(set);
  // With almost no directional part there is no usable direction, so the light is taken to point
  // straight down. x and z are left as they are, each at most 0.001 in size.
  if (d.LengthSquared() <= kStraightDownSquared) d.y = -1.0f;
  float* direction = registers + 12;
  direction[0] = d.x, direction[1] = d.y, direction[2] = d.z;
  float* colour = registers + 16;
  // Four linear terms can go below zero on the side facing away from the light, and a negative
  // colour would darken the surface.
  for (int32_t channel = 0; channel < 3; ++channel)
    colour[channel] = std::max(0.0f, set.Evaluate(channel, d));
  // The fourth value is the plain mean, not the weighted luminance: (0.9, 0.6, 0.3) gives 0.6.
  colour[3] = (colour[0] + colour[1] + colour[2]) * 0.33333334f;
  // Blend mode 1 keeps a black fog colour; the other non-zero modes get the current one. The array
  // has room for four floats from index 20, so the fog colour must not grow past that.
  if (material->m_iBlendMode == 1) return;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  std::copy(std::begin(fog.m_afColour), std::end(fog.m_afColour), registers + 20);
}

void Kovan_PC_Lighting_SetAmbientConstants(const Kovan_RenderMaterial* material) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  float registers[24];
  Kovan_PC_Lighting_AmbientRegisters(material, registers);
  // The count is in registers of four floats, so 6 covers the whole array.
  device->SetPixelShaderConstantF(kKovanAmbientRegister, registers, kKovanAmbientRegisterCount);
}

void Kovan_PC_Lighting_SetSHEffectParameters(const Kovan_RenderMaterial* material, Kovan_PC_Effect* effect) {
  if (effect == nullptr) return;
  float r[24];
  Kovan_PC_Lighting_AmbientRegisters(material, r);
  const char* const kNames[3] = {"g_xRedSH", "g_xGreenSH", "g_xBlueSH"};
  for (int32_t channel = 0; channel < 3; ++channel) {
    const float* c = r + channel * 4;
    effect->SetVector(kNames[channel], {c[0], c[1], c[2], c[3]});
  }
  if (!IsBlendedNotDecal(material)) return;
  // The fourth value is 1 here, whereas the register form leaves it at 0. The fog colour in r[20]
  // to r[23] is not passed to the effect.
  effect->SetVector("g_xSHLightDirection", {r[12], r[13], r[14], 1.0f});
  effect->SetVector("g_xSHLightColour", {r[16], r[17], r[18], r[19]});
}

void Kovan_PC_Lighting_SetMaterialBlend(const Kovan_RenderMaterial* material) {
  // X-ray mode overrides the material completely: everything is drawn without depth writes in
  // blend mode 5.
  if (Kovan_Visibility_XRayMode()) {
    Kovan_PC_RequestDepthWrite(false);
    Kovan_PC_RequestBlendMode(5);
    return;
  }
  const int32_t mode = BlendModeOf(material);
  Kovan_PC_RequestDepthWrite(mode != 1 && mode != 2);
  // Material modes and renderer modes are numbered differently: 1 becomes 5, 2 becomes 1 and the
  // rest become 0. Only modes 1 and 2 stop depth writes, so that surfaces behind them can still be
  // drawn afterwards.
  Kovan_PC_RequestBlendMode(mode == 1 ? 5 : (mode == 2 ? 1 : 0));
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  const bool decal = material != nullptr && (material->m_uDrawFlags & kKovanMaterialDrawDecal) != 0;
  // The render state takes the float's bit pattern in a DWORD; a numeric cast would turn -0.0001
  // into 0. Zero is written for other materials because the bias would otherwise stay on from the
  // last decal.
  device->SetRenderState(D3DRS_DEPTHBIAS, std::bit_cast<DWORD>(decal ? kKovanDecalDepthBias : 0.0f));
  if (decal && mode == 0) return;
  // A blended decal writes nothing to target 1 and no alpha to target 2; a material that is not a
  // decal opens both masks again.
  device->SetRenderState(D3DRS_COLORWRITEENABLE1, decal ? 0 : kAllChannels);
  device->SetRenderState(D3DRS_COLORWRITEENABLE2, decal ? kColourChannels : kAllChannels);
}

void Kovan_PC_Lighting_SetFrameConstants(bool full) {
  // Has to come first: it sets linear filtering on the stages, and the point filtering of stages 2
  // and 3 below must override it.
  Kovan_PC_BindMaterialLookup(full);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr || !full) return;
  SetFogFrame(device);
  Kovan_PC_RenderTargetSet* scene = Kovan_PC_GetDeferredTargets();
  device->SetTexture(kKovanFrameNormalDepthStage, scene != nullptr ? scene->m_apxTextures[1] : nullptr);
  Kovan_PC_GetRenderStates().m_aiTextureSlot[kKovanFrameNormalDepthStage] = Kovan_PC_TextureStale;
  PointClamped(device, kKovanFrameCaptureStage);
  PointClamped(device, kKovanFrameNormalDepthStage);
  // At least 1, so a back buffer of size zero cannot cause a division by zero.
  const float w = static_cast<float>(std::max(Kovan_PC_GetBackBufferWidth(), 1));
  const float h = static_cast<float>(std::max(Kovan_PC_GetBackBufferHeight(), 1));
  // At 1280 x 720 this is about (0.00078, 0.00139, 0.00039, 0.00069): the size of a texel, then
  // half of one, the step from a texel's corner to its centre.
  const float c7[4] = {1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h};
  device->SetPixelShaderConstantF(kKovanFrameScreenRegister, c7, 1);
  device->SetPixelShaderConstantF(kKovanFrameViewRegister, &Kovan_PC_GetViewMatrix().m[0][0], 4);
}

// Each register takes four floats, so c2 starts at index 8, c3 at 12, c4 at 16 and c5 at 20.
// Zeroing first means a missing material or second layer reads as zeros.
void Kovan_PC_Lighting_MaterialRegisters(const Kovan_RenderMaterial* material, const Kovan_RenderMaterial* second,
                                         const Kovan_PC_MaterialOwner* owner, float registers[24]) {
  std::fill(registers, registers + 24, 0.0f);
  registers[0] = kNoMaterialRow;
  registers[4] = kKovanMaterialTexelWidth;
  registers[5] = Kovan_PC_GetMaterialLookupScale();
  float* tint = registers + 20;
  // Asked for even without a material, with id -1, so an owner's tint can still apply. It fills
  // four values, but its alpha is replaced: by 0 here and by the material's own value at the end.
  Kovan_PC_GetAlbedoTint(owner != nullptr ? owner->m_pTintOwner : nullptr,
                         material != nullptr ? material->m_iStencil : -1, tint);
  tint[3] = 0.0f;
  if (material == nullptr) return;
  // Overwrites all of c0, including the value for a missing material set above.
  Kovan_PC_MaterialProperties(*material, registers);
  std::copy(std::begin(material->m_afFurtherMapParameters), std::end(material->m_afFurtherMapParameters),
            registers + 8);
  if (second != nullptr)
    std::copy(std::begin(second->m_afFurtherMapParameters), std::end(second->m_afFurtherMapParameters),
              registers + 12);
  Kovan_PC_MaterialSelfIllumination(*material, owner, registers + 16);
  tint[3] = material->m_fScalar4;
}

void Kovan_PC_Lighting_SetMaterialConstants(uint32_t shaderKey, const Kovan_RenderMaterial* material,
                                            const Kovan_RenderMaterial* second, const Kovan_PC_MaterialOwner* owner) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  const Kovan_PC_MaterialShader* shader = Kovan_PC_MaterialShaderCache_Find(shaderKey);
  // A null shader unbinds the pixel shader; the constants below are still written, and only the
  // layer textures are skipped.
  device->SetPixelShader(shader != nullptr ? shader->m_pxShader : nullptr);
  float registers[24];
  Kovan_PC_Lighting_MaterialRegisters(material, second, owner, registers);
  device->SetPixelShaderConstantF(0, registers, kKovanMaterialRegisterCount);
  const BOOL alphaBlended = material != nullptr && material->m_iBlendMode == 2 ? 1 : 0;
  device->SetPixelShaderConstantB(kKovanMaterialAlphaBlendedRegister, &alphaBlended, 1);
  if (material != nullptr && (material->m_uDrawFlags & kKovanMaterialDrawRefracting) != 0) {
    // The first refracting draw takes the capture and later ones reuse it while it stays valid, so
    // they do not see refracting surfaces drawn after it was taken.
    if (!Kovan_PC_IsSceneCaptureValid()) Kovan_PC_CaptureScene();
    device->SetTexture(kKovanFrameCaptureStage, Kovan_PC_GetSceneCaptureTexture());
    Kovan_PC_GetRenderStates().m_aiTextureSlot[kKovanFrameCaptureStage] = Kovan_PC_TextureStale;
  }
  const void* state = owner != nullptr ? owner->m_pAnimationState : nullptr;
  float offsets[4];
  Kovan_PC_MaterialUvOffset(material, state, offsets);
  // Both layers share one register, the first in x and y and the second in z and w. A null second
  // layer yields zeros.
  Kovan_PC_MaterialUvOffset(second, state, offsets + 2);
  device->SetVertexShaderConstantF(kKovanMaterialUvRegister, offsets, 1);
  // The stages come from the shader's sampler table, so without a shader there is nowhere to bind
  // the layers.
  if (shader == nullptr) return;
  const Kovan_RenderMaterial* const layers[2] = {material, second};
  BindLayerTextures(device, *shader, layers);
}
