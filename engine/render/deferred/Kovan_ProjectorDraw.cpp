#include "engine/render/deferred/Kovan_ProjectorDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_DeferredParameters.h"
#include "engine/render/deferred/Kovan_LightVolumes.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ProjectorPass.h"
#include "engine/render/deferred/Kovan_ScenePoint.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/lighting/Kovan_PC_EffectBinders.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"

namespace {

constexpr const char* kProjectorRoutine = "ps_deferred_projector";
constexpr uint32_t kTextureStage = 1;
// The pass that writes a projector's own shadow mask before its shadows are applied.
constexpr uint32_t kMaskPass = 0;
// Pixel registers beside the scene point's: the position, the three axes, (far, aspect,
// half tangent, 1 with a texture), the colour (rgb x intensity, fade), the neutral colour,
// (1 for an orthographic projection, its half height, 0, 0).
constexpr unsigned kPositionRegister = 4;
constexpr unsigned kAxisRegister = 5;
constexpr unsigned kShapeRegister = 8;
constexpr unsigned kColourRegister = kKovanScenePointTargetRegister + 1;
constexpr unsigned kNeutralRegister = kColourRegister + 1;
constexpr unsigned kOrthographicRegister = kNeutralRegister + 1;
// Then the effect's values its pass loads: the screen's and the camera's the routine rebuilds the
// view-space point from (Kovan_ScenePoint_RayFloatBindings), "g_xInvViewMatrix" (view to world)
// and "g_xProjectionMatrix" (view to the projected texture).
constexpr unsigned kRaysRegister = kOrthographicRegister + 1;
constexpr unsigned kInverseViewRegister = kRaysRegister + 4;
constexpr unsigned kTextureMatrixRegister = kInverseViewRegister + 4;

// What the effect's parameter set sends for each projector, refilled in place before its draw.
struct EffectValues {
  D3DXMATRIX m_xProjection;
  D3DXMATRIX m_xInverseView;
  Kovan_ScenePointRays m_xRays;
};
EffectValues g_xValues{};

// The set's binders, by reference to the values above.
void AddBinders(Kovan_PC_EffectParameterSet& set) {
  EffectValues& v = g_xValues;
  Kovan_PC_Binder_AddMatrix(set, "g_xProjectionMatrix", &v.m_xProjection.m[0][0], 1, false);
  Kovan_PC_Binder_AddMatrix(set, "g_xInvViewMatrix", &v.m_xInverseView.m[0][0], 1, false);
  const std::pair<const char*, const float*> floats[] = {{"g_fCameraTanHalfHorizFOV", &v.m_xRays.m_fTangentAcross},
                                                         {"g_fCameraTanHalfVertFOV", &v.m_xRays.m_fTangentUp},
                                                         {"g_fTwoOverScreenWidth", &v.m_xRays.m_fTwoOverWidth},
                                                         {"g_fTwoOverScreenHeight", &v.m_xRays.m_fTwoOverHeight}};
  for (const auto& [name, value] : floats) Kovan_PC_Binder_AddFloat(set, name, value, 1, false);
}
Kovan_DeferredParameters g_xParameters(AddBinders);

// The camera's view space to the projected texture: back to the world, into the projector's frame
// (its axes the orientation's columns), its projection (a left-handed perspective of aspect 1, or
// the orthographic box's scale), then to texture coordinates, u across by 0.5 / aspect and v down
// the rows (the device's textures run down as clip space's y runs up), both about 0.5.
D3DXMATRIX TextureMatrix(const Kovan_Projector& projector, const D3DXMATRIX& inverseView) {
  D3DXMATRIX moved, turned, projection, toTexture, centred, m = inverseView;
  D3DXMatrixTranslation(&moved, -projector.m_xPosition.x, -projector.m_xPosition.y, -projector.m_xPosition.z);
  D3DXMatrixIdentity(&turned);
  for (int32_t row = 0; row < 3; ++row)
    for (int32_t column = 0; column < 3; ++column) turned.m[row][column] = projector.m_xOrientation.m[row][column];
  if (projector.m_iProjectionType == kKovanProjectorPerspective) {
    D3DXMatrixPerspectiveFovLH(&projection, projector.m_fFieldOfView, 1.0f, projector.m_fNear, projector.m_fFar);
  } else {
    const float inverseSize = 1.0f / projector.m_fOrthographicSize;
    D3DXMatrixScaling(&projection, inverseSize, inverseSize, 1.0f);
  }
  D3DXMatrixScaling(&toTexture, 0.5f / projector.m_fAspect, -0.5f, 0.0f);
  D3DXMatrixTranslation(&centred, 0.5f, 0.5f, 0.0f);
  for (const D3DXMATRIX* step : {&moved, &turned, &projection, &toTexture, &centred}) D3DXMatrixMultiply(&m, &m, step);
  return m;
}

struct ProjectorDraw {
  const Kovan_Projector* m_pxProjector;
  const Kovan_ProjectorMode* m_pxMode;
  float m_fFade;
  Kovan_PhotonVolume m_xVolume;
};

void Neutral(const float* neutral, float out[4]) {
  for (int32_t channel = 0; channel < 4; ++channel) out[channel] = neutral[channel];
}

// Where a point of the projector's frame (x, y, z) falls on the projected texture, and how
// much of the projection it takes (the cone weight; for an orthographic projection the same
// of its box: its sides for the cone's, z along the axis for the distance).
struct Projection {
  float u, v, weight;
};
// `texture`: the point through the effect's texture matrix.
Projection ProjectionAt(const float local[3], const float texture[4], const float* shape, const float* orthographic) {
  const float x = local[0], y = local[1], z = local[2], far = shape[0], aspect = shape[1];
  const float u = texture[0] / texture[3], v = texture[1] / texture[3];
  if (orthographic[0] != 0.0f) {
    const float size = orthographic[1];
    const float sides = std::max(std::fabs(x) / aspect, std::fabs(y)) / size;
    return {u, v, 1.0f - std::max(sides, 2.0f * z / far - 1.0f)};
  }
  return {u, v, Kovan_Projector_ConeWeight(x, y, z, far, aspect, shape[2])};
}

void ProjectorPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  const float* neutral = Kovan_ScenePoint_Register(pipeline, kNeutralRegister);
  Neutral(neutral, out);
  float view[3];
  if (!Kovan_ScenePoint_ViewAtClip(in, pipeline, Kovan_ScenePoint_RaysFromFloats(pipeline, kRaysRegister), view))
    return;
  const float viewPoint[4] = {view[0], view[1], view[2], 1.0f};
  float p[4], texture[4];
  Kovan_ScenePoint_Transform(viewPoint, Kovan_ScenePoint_Register(pipeline, kInverseViewRegister), p);
  Kovan_ScenePoint_Transform(viewPoint, Kovan_ScenePoint_Register(pipeline, kTextureMatrixRegister), texture);
  const float* position = Kovan_ScenePoint_Register(pipeline, kPositionRegister);
  float local[3];
  for (int32_t axis = 0; axis < 3; ++axis) {
    const float* a = Kovan_ScenePoint_Register(pipeline, kAxisRegister + static_cast<unsigned>(axis));
    local[axis] = a[0] * (p[0] - position[0]) + a[1] * (p[1] - position[1]) + a[2] * (p[2] - position[2]);
  }
  const float* shape = Kovan_ScenePoint_Register(pipeline, kShapeRegister);
  if (!(local[2] > 0.0f)) return;
  const Projection projection =
      ProjectionAt(local, texture, shape, Kovan_ScenePoint_Register(pipeline, kOrthographicRegister));
  if (!(projection.weight > 0.0f)) return;
  float texel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (shape[3] != 0.0f) Kovan_Gfx_Sample(pipeline, kTextureStage, projection.u, projection.v, texel);
  const float* colour = Kovan_ScenePoint_Register(pipeline, kColourRegister);
  const float amount = std::min(projection.weight, 1.0f) * colour[3] * texel[3];
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = std::clamp(
        neutral[channel] + (colour[channel] * texel[channel] - neutral[channel]) * amount, 0.0f, 1.0f);
  out[3] = amount;
}

void SetProjector(IDirect3DDevice9* device, const void* context) {
  const ProjectorDraw& draw = *static_cast<const ProjectorDraw*>(context);
  const Kovan_Projector& projector = *draw.m_pxProjector;
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.SetBlendMode(draw.m_pxMode->m_bMultiplies ? 9 : draw.m_pxMode->m_iBlendPreset);
  states.SetDepthTest(true);
  states.SetDepthWrite(false);
  states.SetStencilTest(false);
  const float position[4] = {projector.m_xPosition.x, projector.m_xPosition.y, projector.m_xPosition.z, 1.0f};
  device->SetPixelShaderConstantF(kPositionRegister, position, 1);
  for (int32_t axis = 0; axis < 3; ++axis) {
    const Kovan_Vector3 a = projector.m_xOrientation.GetColumn(axis);
    const float row[4] = {a.x, a.y, a.z, 0.0f};
    device->SetPixelShaderConstantF(kAxisRegister + static_cast<unsigned>(axis), row, 1);
  }
  const bool textured = projector.m_iProjectedTexture >= 0;
  const float shape[4] = {projector.m_fFar, projector.m_fAspect, std::tan(projector.m_fFieldOfView * 0.5f),
                          textured ? 1.0f : 0.0f};
  device->SetPixelShaderConstantF(kShapeRegister, shape, 1);
  if (textured) Kovan_PC_RequestTexture(static_cast<int32_t>(kTextureStage), projector.m_iProjectedTexture);
  const Kovan_Vector3& c = projector.m_xColour;
  const float intensity = projector.m_fIntensity;
  const float colour[4] = {c.x * intensity, c.y * intensity, c.z * intensity, draw.m_fFade};
  device->SetPixelShaderConstantF(kColourRegister, colour, 1);
  const uint32_t n = draw.m_pxMode->m_uNeutralColour;
  const float neutral[4] = {static_cast<float>((n >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((n >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(n & 0xFF) / 255.0f, 0.0f};
  device->SetPixelShaderConstantF(kNeutralRegister, neutral, 1);
  const bool orthographic = projector.m_iProjectionType != kKovanProjectorPerspective;
  const float ortho[4] = {orthographic ? 1.0f : 0.0f, projector.m_fOrthographicSize, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kOrthographicRegister, ortho, 1);
  // A light with a mask of its own is added where the mask leaves light: source x (1 - mask).
  if (draw.m_pxMode->m_bOwnShadow) device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA);
}

void DrawFrustum(IDirect3DDevice9* device, const void* context) {
  Kovan_LightVolumes_Draw(device, static_cast<const ProjectorDraw*>(context)->m_xVolume);
}

}  // namespace

void Kovan_ProjectorDraw_Draw(Kovan_Projector& projector, const Kovan_ProjectorMode& mode, float fade,
                              bool cameraInside) {
  ProjectorDraw draw{&projector, &mode, fade, {}};
  draw.m_xVolume.m_eKind = Kovan_PhotonVolumeKind::Box;
  draw.m_xVolume.m_bCameraInside = cameraInside;
  std::copy(projector.m_axCorners, projector.m_axCorners + 8, draw.m_xVolume.m_axCorners);
  if (Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(kKovanProjectorDrawEffect)) == nullptr) return;
  // The mask of a light with one of its own: cleared over the frustum's pixels, then its
  // casters' shadows kept in it.
  if (mode.m_bOwnShadow) {
    {
      Kovan_PC_EffectPassScope mask(kKovanProjectorDrawEffect, 0, kMaskPass);
      mask.Begin();
      Kovan_ShadowApply_ClearMask(nullptr, DrawFrustum, &draw);
    }
    Kovan_ShadowApply_ForSource(kKovanShadowProjectorKind, projector.m_iHandle);
  }
  Kovan_PC_EffectPassScope pass(kKovanProjectorDrawEffect, 0, static_cast<uint32_t>(mode.m_iPass));
  if (pass.Effect() == nullptr) return;
  float cameraWorld[4][4];
  Kovan_RenderCamera_GetWorldMatrix(cameraWorld);
  std::memcpy(g_xValues.m_xInverseView.m, cameraWorld, sizeof cameraWorld);
  g_xValues.m_xProjection = TextureMatrix(projector, g_xValues.m_xInverseView);
  D3DVIEWPORT9 viewport{};
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice(); device != nullptr && SUCCEEDED(device->GetViewport(&viewport)))
    g_xValues.m_xRays = Kovan_ScenePoint_CameraRays(viewport);
  g_xParameters.For(pass.Effect()).Apply(nullptr);  // a bound set applies to its own effect
  std::vector<Kovan_GfxConstantBinding> table = Kovan_ScenePoint_RayFloatBindings(kRaysRegister);
  table.push_back({"g_xInvViewMatrix", kInverseViewRegister});
  table.push_back({"g_xProjectionMatrix", kTextureMatrixRegister});
  Kovan_Gfx_RegisterPixelConstants(kProjectorRoutine, std::move(table));
  pass.Begin();
  Kovan_ScenePoint_Draw(kProjectorRoutine, ProjectorPixel, nullptr, SetProjector, &draw, DrawFrustum);
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice(); device != nullptr && mode.m_bOwnShadow)
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
}
