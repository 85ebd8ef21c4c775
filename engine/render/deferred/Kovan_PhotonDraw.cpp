#include "engine/render/deferred/Kovan_PhotonDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"

namespace {

constexpr const char* kLightRoutine = "ps_deferred_light";
constexpr const char* kVolumeLightRoutine = "ps_deferred_light_volume";
constexpr int32_t kDirectionalPass = 3;
constexpr int32_t kAdd = 13;  // blend preset: one / one

struct LightDraw {
  const Kovan_Light* m_pxLight;
  const Kovan_PhotonVolume* m_pxVolume;  // null: the quad over the viewport
  const Kovan_PhotonConstants* m_pxConstants;
  bool m_bOwnShadow;
};

// The light's term at world point p (docs/LIGHTING.md): a directional light's is 1.
float Term(const IDirect3DDevice9::Pipeline& pipeline, const float p[3]) {
  const float* position = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawPositionRegister);
  const float* falloff = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawFalloffRegister);
  const float* direction = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawDirectionRegister);
  const float* kind = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawConeRegister);
  if (kind[1] != 0.0f) return 1.0f;
  const float toLight[3] = {position[0] - p[0], position[1] - p[1], position[2] - p[2]};
  const float d = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
  const float term = std::max(0.0f, 1.0f - d * position[3]);
  if (kind[0] == 0.0f || !(d > 0.0f)) return term;
  const float cosine =
      (toLight[0] * direction[0] + toLight[1] * direction[1] + toLight[2] * direction[2]) / d;
  return term * std::clamp((cosine + falloff[2]) * falloff[3], 0.0f, 1.0f);
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Normalise(float v[3]) {
  const float length = std::sqrt(Dot(v, v));
  if (!(length > 0.0f)) return;
  for (int32_t axis = 0; axis < 3; ++axis) v[axis] /= length;
}

// The surface the G-buffer holds at the pixel's texel: its albedo (alpha 0 where no object
// wrote), its world normal and its specular mask (docs/LIGHTING.md, "G-buffer").
struct Surface {
  float albedo[4];
  float normal[3];
  float specular;
};

// False where no object wrote the G-buffer (its normal is not read then).
bool SurfaceAt(const IDirect3DDevice9::Pipeline& pipeline, const float texel[2], Surface* out) {
  Surface& surface = *out;
  Kovan_Gfx_Sample(pipeline, kKovanPhotonDrawAlbedoStage, texel[0], texel[1], surface.albedo);
  if (!(surface.albedo[3] > 0.0f)) return false;
  float encoded[4];
  Kovan_Gfx_Sample(pipeline, kKovanPhotonDrawNormalDepthStage, texel[0], texel[1], encoded);
  const float x = encoded[0] * 2.0f - 1.0f, y = encoded[1] * 2.0f - 1.0f;
  const float view[3] = {x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
  const float* camera = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawCameraRegister);
  for (int32_t axis = 0; axis < 3; ++axis)
    surface.normal[axis] = view[0] * camera[axis] + view[1] * camera[4 + axis] + view[2] * camera[8 + axis];
  Normalise(surface.normal);
  surface.specular = encoded[2];
  return true;
}

// The light's diffuse and specular response of the surface at p (a directional light's
// direction is its own, towards it).
void Response(const IDirect3DDevice9::Pipeline& pipeline, const Surface& surface, const float p[3],
              float* diffuse, float* specular) {
  const float* position = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawPositionRegister);
  const float* kind = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawConeRegister);
  const float* eye = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawEyeRegister);
  float toLight[3];
  for (int32_t axis = 0; axis < 3; ++axis)
    toLight[axis] = kind[1] != 0.0f
                        ? Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawDirectionRegister)[axis]
                        : position[axis] - p[axis];
  Normalise(toLight);
  *diffuse = std::max(0.0f, Dot(surface.normal, toLight));
  *specular = 0.0f;
  if (!(surface.specular > 0.0f) || !(*diffuse > 0.0f)) return;
  float half[3] = {eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]};
  Normalise(half);
  for (int32_t axis = 0; axis < 3; ++axis) half[axis] += toLight[axis];
  Normalise(half);
  *specular =
      surface.specular * std::pow(std::max(0.0f, Dot(surface.normal, half)), kKovanPhotonDrawShininess);
}

// A pixel where the scene drew nothing (depth 1) or no object wrote the G-buffer is left
// alone, as is one the light misses.
template <bool (*ScenePoint)(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&, float*),
          void (*TexelOf)(const Kovan_GfxPixelInput&, const IDirect3DDevice9::Pipeline&, float*)>
void LightPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  float p[3];
  if (!ScenePoint(in, pipeline, p)) return;
  float term = Term(pipeline, p);
  if (!(term > 0.0f)) return;
  float texel[2];
  TexelOf(in, pipeline, texel);
  Surface surface;
  if (!SurfaceAt(pipeline, texel, &surface)) return;
  float diffuse = 0.0f, specular = 0.0f;
  Response(pipeline, surface, p, &diffuse, &specular);
  if (!(diffuse > 0.0f)) return;
  term *= Kovan_ShadowMaps_LightAt(pipeline, kKovanPhotonDrawShadowRegister, p);
  const float* colour = Kovan_ScenePoint_Register(pipeline, kKovanPhotonDrawColourRegister);
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] =
        std::min(1.0f, 0.5f * colour[channel] * term * (surface.albedo[channel] * diffuse + specular));
}

// The light's own shadows: the maps of its casters that do not darken the scene as a whole.
bool IsOwnCaster(const Kovan_ShadowCaster& caster, const void* context) {
  const Kovan_Light& light = *static_cast<const Kovan_Light*>(context);
  return caster.m_iKind == kKovanShadowLightKind && caster.m_iHandle == light.m_iHandle &&
         (caster.m_uShadowFlags & kKovanShadowDarkening) == 0;
}

// The camera's turn from view to world (rows) and its position, from which the G-buffer's
// view-space normals and the specular's eye direction are found.
void SetCamera(IDirect3DDevice9* device) {
  float world[4][4];
  Kovan_RenderCamera_GetWorldMatrix(world);
  float rows[4][4] = {};
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) rows[row][column] = world[row][column];
  for (int32_t axis = 0; axis < 3; ++axis) rows[3][axis] = world[3][axis];
  device->SetPixelShaderConstantF(kKovanPhotonDrawCameraRegister, &rows[0][0], 4);
}

void BindGBuffer(IDirect3DDevice9* device) {
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  const bool present = set != nullptr && set->m_uTargetCount > kKovanGBufferAlbedoTarget;
  device->SetTexture(kKovanPhotonDrawNormalDepthStage,
                     present ? set->m_apxTextures[kKovanGBufferNormalDepthTarget] : nullptr);
  device->SetTexture(kKovanPhotonDrawAlbedoStage,
                     present ? set->m_apxTextures[kKovanGBufferAlbedoTarget] : nullptr);
}

void SetLight(IDirect3DDevice9* device, const void* context) {
  const LightDraw& draw = *static_cast<const LightDraw*>(context);
  const Kovan_Light& light = *draw.m_pxLight;
  const Kovan_PhotonConstants& constants = *draw.m_pxConstants;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetCullMode(0);
  states.SetBlendMode(kAdd);
  states.SetDepthTest(draw.m_pxVolume != nullptr);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
  device->SetPixelShaderConstantF(kKovanPhotonDrawPositionRegister, constants.m_afPosScale, 1);
  device->SetPixelShaderConstantF(kKovanPhotonDrawColourRegister, constants.m_afColour, 1);
  device->SetPixelShaderConstantF(kKovanPhotonDrawFalloffRegister, constants.m_afFalloff, 1);
  device->SetPixelShaderConstantF(kKovanPhotonDrawDirectionRegister, constants.m_afDirection, 1);
  const float kind[4] = {(light.m_uFlags & kKovanLightCone) != 0 ? 1.0f : 0.0f,
                         (light.m_uFlags & kKovanLightDirectional) != 0 ? 1.0f : 0.0f, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kKovanPhotonDrawConeRegister, kind, 1);
  SetCamera(device);
  BindGBuffer(device);
  const float none[4] = {};
  device->SetPixelShaderConstantF(kKovanPhotonDrawShadowRegister, none, 1);
  if (draw.m_bOwnShadow) Kovan_ShadowMaps_Bind(device, kKovanPhotonDrawShadowRegister, IsOwnCaster, &light);
}

void DrawVolume(IDirect3DDevice9* device, const void* context) {
  Kovan_LightVolumes_Draw(device, *static_cast<const LightDraw*>(context)->m_pxVolume);
}

}  // namespace

void Kovan_PhotonDraw_Light(const Kovan_Light& light, const Kovan_PhotonVolume& volume,
                            const Kovan_PhotonConstants& constants, int32_t pass, bool ownShadow) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  D3DVIEWPORT9 viewport{};
  if (device == nullptr || FAILED(device->GetViewport(&viewport))) return;
  if (pass == kDirectionalPass) {
    const LightDraw draw{&light, nullptr, &constants, ownShadow};
    Kovan_ScenePoint_Draw(kLightRoutine, LightPixel<Kovan_ScenePoint_At, Kovan_ScenePoint_TexelAt>, nullptr,
                          SetLight, &draw);
  } else {
    const LightDraw draw{&light, &volume, &constants, ownShadow};
    const RECT rectangle = Kovan_ScenePoint_SphereRectangle(light.m_xPosition, light.m_fRadius, viewport);
    Kovan_ScenePoint_Draw(kVolumeLightRoutine,
                          LightPixel<Kovan_ScenePoint_AtClip, Kovan_ScenePoint_TexelAtClip>, &rectangle,
                          SetLight, &draw, DrawVolume);
  }
  Kovan_ShadowMaps_Unbind(device, kKovanShadowMapsPerPass);
  device->SetTexture(kKovanPhotonDrawNormalDepthStage, nullptr);
  device->SetTexture(kKovanPhotonDrawAlbedoStage, nullptr);
}
