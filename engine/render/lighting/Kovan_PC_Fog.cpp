/*
 * Samples the current fog curve into a small lookup texture and hands the fog's values to effects.
 * Kovan_PC_UpdateFogTexture creates the texture once, refills it and then rebuilds the static
 * parameter set, and start-up and reset both go through it. Per-draw values take another path: the
 * handle struct's Apply and the material function both end in WriteFog, which reads the global
 * switch, the current settings and the shared texture. Kovan_PC_Fog_Shutdown drops the set and the
 * texture.
 */
#include "engine/render/lighting/Kovan_PC_Fog.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

// Tied to kStepFraction: 128 texels have 127 gaps between them, so a new count needs a new
// fraction.
constexpr uint32_t kFogTexels = 128;
// The distance step is advanced by repeated single-precision addition, as the shaders'
// reference does, so the last texel lands on the far distance up to rounding.
constexpr float kStepFraction = 1.0f / 127.0f;

IDirect3DTexture9* g_pxFogTexture = nullptr;
// Null until the first refill succeeds and again after shutdown. Each rebuild destroys the old
// set, so a pointer from Kovan_PC_Fog_GetParameters must be fetched again after an update.
std::unique_ptr<Kovan_PC_EffectParameterSet> g_pxParameters;

// The full-screen fog pass's values, copied into a new set of static binders.
void RebuildParameters() {
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  const Kovan_PC_GraphicsOptions& options = Kovan_PC_GetGraphicsOptions();
  Kovan_PC_CameraView camera;
  const Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  if (services.getCurrentCamera != nullptr) services.getCurrentCamera(&camera);
  const float dimensions[2] = {static_cast<float>(options.width), static_cast<float>(options.height)};
  IDirect3DBaseTexture9* texture = g_pxFogTexture;
  g_pxParameters = std::make_unique<Kovan_PC_EffectParameterSet>();
  Kovan_PC_EffectParameterSet& set = *g_pxParameters;
  Kovan_PC_Binder_AddFloat4(set, "g_xFogColour", fog.m_afColour, 1, true);
  Kovan_PC_Binder_AddFloat(set, "g_fFogNearPlane", &fog.m_fNear, 1, true);
  Kovan_PC_Binder_AddFloat(set, "g_fOneOverFogVolumeDepth", &fog.m_fInverseRange, 1, true);
  Kovan_PC_Binder_AddFloat(set, "g_fDepthTextureDimensions", dimensions, 2, true);
  Kovan_PC_Binder_AddFloat(set, "g_fFarClipPlane", &camera.farPlane, 1, true);
  Kovan_PC_Binder_AddTexture(set, "g_xFogTexture", &texture, 1, true);
  // Without a "Fog" effect the new set is still kept, only unbound.
  if (Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Fog"))) set.Bind(effect);
}

// Clamps to 0..1 and truncates: 0.5 gives 127, and 1 or more gives 255. A NaN fails the comparison
// and gives 0.
uint32_t AlphaByte(float amount) {
  const float v = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f;
  return static_cast<uint32_t>(v * 255.0f);
}

constexpr const char* kFogEnabledName = "g_bFogEnabled";
constexpr const char* kFogTextureName = "g_xFogTexture";
constexpr const char* kFogParamsName = "g_xFogParams";
constexpr const char* kFogColourName = "g_xFogColour";
constexpr int32_t kAdditiveMaterialBlend = 1;

// Only the colour's first three values are written: the fourth stays the effect's.
void WriteFog(const Kovan_PC_FogParameterHandles& handles, bool enable, bool blackColour) {
  // Switching off writes the flag alone, so the other three handles may be null on this path.
  if (!enable) {
    Kovan_PC_Effect_SetBoolByHandle(handles.m_pxEffect, handles.m_hEnabled, false);
    return;
  }
  const bool on = Kovan_Fog_IsEnabled();
  Kovan_PC_Effect_SetBoolByHandle(handles.m_pxEffect, handles.m_hEnabled, on);
  if (!on) return;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  Kovan_PC_Effect_SetTextureByHandle(handles.m_pxEffect, handles.m_hTexture, g_pxFogTexture);
  Kovan_PC_Effect_SetVectorByHandle(handles.m_pxEffect, handles.m_hParams,
                                    {fog.m_fNear, fog.m_fInverseRange, 0.0f, 0.0f});
  const float black[3] = {0.0f, 0.0f, 0.0f};
  Kovan_PC_Effect_SetValueByHandle(handles.m_pxEffect, handles.m_hColour, blackColour ? black : fog.m_afColour,
                                   sizeof black);
}

}  // namespace

void Kovan_PC_UpdateFogTexture() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  // Created on the first call only. A managed texture survives a device reset, so
  // Kovan_PC_Fog_Reset can refill the same one.
  if (g_pxFogTexture == nullptr && FAILED(device->CreateTexture(kFogTexels, 1, 1, 0, D3DFMT_A8R8G8B8,
                                                                D3DPOOL_MANAGED, &g_pxFogTexture, nullptr))) {
    g_pxFogTexture = nullptr;
    return;
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(g_pxFogTexture->LockRect(0, &locked, nullptr, 0))) return;
  const Kovan_FogSettings& fog = Kovan_Fog_GetCurrent();
  // With near 10 and far 137 the step is 1: texel 0 samples distance 10 and texel 127 samples 137.
  const float step = (fog.m_fFar - fog.m_fNear) * kStepFraction;
  float x = fog.m_fNear;
  uint32_t* texels = static_cast<uint32_t*>(locked.pBits);
  for (uint32_t i = 0; i < kFogTexels; ++i) {
    // Alpha is the top byte of A8R8G8B8, so the colour bytes stay 0.
    texels[i] = AlphaByte(Kovan_Fog_Amount(x)) << 24;
    x += step;
  }
  g_pxFogTexture->UnlockRect(0);
  // Comes last because the set takes the texture pointer, which must exist by now.
  RebuildParameters();
}

IDirect3DTexture9* Kovan_PC_Fog_GetTexture() { return g_pxFogTexture; }

void Kovan_PC_Fog_Init() { Kovan_PC_UpdateFogTexture(); }

Kovan_PC_EffectParameterSet* Kovan_PC_Fog_GetParameters() { return g_pxParameters.get(); }

void Kovan_PC_Fog_Reset() {
  // Dropped before the refill, so an update that stops early leaves no set instead of an outdated
  // one.
  g_pxParameters.reset();
  Kovan_PC_UpdateFogTexture();
}

void Kovan_PC_Fog_Shutdown() {
  g_pxParameters.reset();
  Kovan_PC_Release(g_pxFogTexture);
}

void Kovan_PC_FogParameterHandles::Bind(Kovan_PC_Effect* effect) {
  *this = Kovan_PC_FogParameterHandles{};
  // All handles were cleared first, so rebinding to a null or unloaded effect keeps none from the
  // previous one. D3DX handles belong to the effect object they came from: a recreated effect
  // needs Bind again.
  m_pxEffect = effect;
  if (effect == nullptr || effect->m_pxEffect == nullptr) return;
  ID3DXEffect* d3dx = effect->m_pxEffect;
  m_hEnabled = d3dx->GetParameterByName(nullptr, kFogEnabledName);
  m_hTexture = d3dx->GetParameterByName(nullptr, kFogTextureName);
  m_hParams = d3dx->GetParameterByName(nullptr, kFogParamsName);
  m_hColour = d3dx->GetParameterByName(nullptr, kFogColourName);
}

void Kovan_PC_FogParameterHandles::Apply(bool enable, int32_t kind) const {
  if (m_pxEffect == nullptr) return;
  WriteFog(*this, enable, std::find(std::begin(kKovanFogAdditiveKinds), std::end(kKovanFogAdditiveKinds), kind) !=
                              std::end(kKovanFogAdditiveKinds));
}

void Kovan_PC_Fog_SetMaterialEffectParameters(bool enable, const Kovan_RenderMaterial* material,
                                              Kovan_PC_Effect* effect) {
  // A null material is accepted when fog is being switched off, since the material is then not
  // read.
  if (effect == nullptr || (enable && material == nullptr)) return;
  auto cached = [effect](const char* name) { return effect->CachedHandle(name, Kovan_Hash_NameNoCase(name)); };
  Kovan_PC_FogParameterHandles handles;
  handles.m_pxEffect = effect;
  handles.m_hEnabled = cached(kFogEnabledName);
  // WriteFog touches only the enabled flag when switching off, so the other lookups are skipped.
  if (enable) {
    handles.m_hTexture = cached(kFogTextureName);
    handles.m_hParams = cached(kFogParamsName);
    handles.m_hColour = cached(kFogColourName);
  }
  WriteFog(handles, enable, enable && material->m_iBlendMode == kAdditiveMaterialBlend);
}
