#include "engine/render/deferred/Kovan_ProjectorDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <tuple>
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
#include "engine/render/lighting/Kovan_PC_MaterialConstants.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_D3DX9Math.h"

namespace {

constexpr const char* kProjectorRoutine = "ps_deferred_projector";
constexpr uint32_t kTextureStage = 1;
// The pass that writes a projector's own shadow mask before its shadows are applied.
constexpr uint32_t kMaskPass = 0;
constexpr int32_t kSourceAlphaBlend = 1;  // blend preset: source alpha / inverse source alpha
constexpr int32_t kAlphaReference = 10;
// Pixel registers beside the scene point's: the position ("g_xProjectorPosition"), the three
// axes, (far, aspect, half tangent, 1 with a texture), the colour ("g_xLightColour": rgb x
// intensity), the neutral colour ("g_xNeutralColour"), (1 for an orthographic projection, its
// half height, 0, 0).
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
// Twice the distance fade in x ("g_fDistanceFade").
constexpr unsigned kFadeRegister = kTextureMatrixRegister + 4;
// Samplers the projection's textures are read through: the projected texture's and the detail
// texture's read a border of 0 past their edges; sRGB reads are switched off after a projector.
constexpr uint32_t kBorderedStages[] = {kTextureStage, 2}, kProjectedSrgbStages[] = {1, 3};

// What the effect's parameter set sends for each projector, refilled in place before its draw.
struct EffectValues {
  D3DXMATRIX m_xProjection, m_xInverseView;
  float m_afNearPlane[4], m_afNeutral[4], m_afPosition[4], m_afDirection[4], m_afDetail[4], m_afFalloff[4],
      m_afColour[4];
  Kovan_ScenePointRays m_xRays;
  float m_fDistanceFade;
  IDirect3DBaseTexture9 *m_pxNormalDepth, *m_pxAlbedo, *m_pxProjected, *m_pxDetail;
  bool m_bUseDetail;
  Kovan_PC_MaterialConstants m_xMaterial;
};
EffectValues g_xValues{};

// The set's binders in the effect's order (matrices, vectors, floats, textures, bools, then the
// material record's), by reference to the values above.
void AddBinders(Kovan_PC_EffectParameterSet& set) {
  EffectValues& v = g_xValues;
  Kovan_PC_Binder_AddMatrix(set, "g_xProjectionMatrix", &v.m_xProjection.m[0][0], 1, false);
  Kovan_PC_Binder_AddMatrix(set, "g_xInvViewMatrix", &v.m_xInverseView.m[0][0], 1, false);
  const std::pair<const char*, const float*> vectors[] = {
      {"g_xNearPlane", v.m_afNearPlane},           {"g_xNeutralColour", v.m_afNeutral},
      {"g_xProjectorPosition", v.m_afPosition},    {"g_xProjectionDirection", v.m_afDirection},
      {"g_xDetailTextureScaleAndOffset", v.m_afDetail}, {"g_xFalloff", v.m_afFalloff},
      {"g_xLightColour", v.m_afColour}};
  for (const auto& [name, value] : vectors) Kovan_PC_Binder_AddVector(set, name, value, 1, false);
  const std::pair<const char*, const float*> floats[] = {{"g_fCameraTanHalfHorizFOV", &v.m_xRays.m_fTangentAcross},
                                                         {"g_fCameraTanHalfVertFOV", &v.m_xRays.m_fTangentUp},
                                                         {"g_fTwoOverScreenWidth", &v.m_xRays.m_fTwoOverWidth},
                                                         {"g_fTwoOverScreenHeight", &v.m_xRays.m_fTwoOverHeight},
                                                         {"g_fDistanceFade", &v.m_fDistanceFade}};
  for (const auto& [name, value] : floats) Kovan_PC_Binder_AddFloat(set, name, value, 1, false);
  const std::pair<const char*, IDirect3DBaseTexture9* const*> textures[] = {
      {"g_xNormalDepthBuffer", &v.m_pxNormalDepth},
      {"g_xAlbedoBuffer", &v.m_pxAlbedo},
      {"g_xProjectedTexture", &v.m_pxProjected},
      {"g_xDetailTexture", &v.m_pxDetail}};
  for (const auto& [name, value] : textures) Kovan_PC_Binder_AddTexture(set, name, value, 1, false);
  Kovan_PC_Binder_AddBool(set, "g_bUseDetailTexture", &v.m_bUseDetail, 1, false);
  v.m_xMaterial.Register(set);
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

// The projection's colour at the view-space point the pixel shows, over `out` holding the
// neutral colour (left so where the projection takes nothing there).
void ProjectAt(const IDirect3DDevice9::Pipeline& pipeline, const float view[3], float out[4]) {
  const float* neutral = Kovan_ScenePoint_Register(pipeline, kNeutralRegister);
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
  const float fade = 0.5f * Kovan_ScenePoint_Register(pipeline, kFadeRegister)[0];
  const float amount = std::min(projection.weight, 1.0f) * fade * texel[3];
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = std::clamp(
        neutral[channel] + (colour[channel] * texel[channel] - neutral[channel]) * amount, 0.0f, 1.0f);
  out[3] = amount;
}

void ProjectorPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  Neutral(Kovan_ScenePoint_Register(pipeline, kNeutralRegister), out);
  float view[3];
  if (Kovan_ScenePoint_ViewAtClip(in, pipeline, Kovan_ScenePoint_RaysFromFloats(pipeline, kRaysRegister), view))
    ProjectAt(pipeline, view, out);
}

// The row routine beside ProjectorPixel, the same colours a row at a time: the scene's depths and
// the screen's and the camera's values read once for the row.
void ProjectorRow(const Kovan_GfxPixelRow& row, const IDirect3DDevice9::Pipeline& pipeline, float* const out[4]) {
  const Kovan_ScenePointReader scene =
      Kovan_ScenePoint_Reader(pipeline, Kovan_ScenePoint_RaysFromFloats(pipeline, kRaysRegister));
  const float* neutral = Kovan_ScenePoint_Register(pipeline, kNeutralRegister);
  const Kovan_GfxRowAttribute& position = row.texcoord[0];
  for (int32_t i = 0; i < row.count; ++i) {
    float colour[4], view[3];
    Neutral(neutral, colour);
    const float clip[3] = {position.At(0, i), position.At(1, i), position.At(2, i)};
    if (Kovan_ScenePoint_ReadViewAtClip(scene, clip, view)) ProjectAt(pipeline, view, colour);
    for (int32_t c = 0; c < 4; ++c) out[c][i] = colour[c];
  }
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
  for (int32_t axis = 0; axis < 3; ++axis) {
    const Kovan_Vector3 a = projector.m_xOrientation.GetColumn(axis);
    const float row[4] = {a.x, a.y, a.z, 0.0f};
    device->SetPixelShaderConstantF(kAxisRegister + static_cast<unsigned>(axis), row, 1);
  }
  for (uint32_t stage : kBorderedStages) device->SetSamplerState(stage, D3DSAMP_BORDERCOLOR, 0);
  const bool textured = projector.m_iProjectedTexture >= 0;
  const float shape[4] = {projector.m_fFar, projector.m_fAspect, std::tan(projector.m_fFieldOfView * 0.5f),
                          textured ? 1.0f : 0.0f};
  device->SetPixelShaderConstantF(kShapeRegister, shape, 1);
  if (textured) Kovan_PC_RequestTexture(static_cast<int32_t>(kTextureStage), projector.m_iProjectedTexture);
  const bool orthographic = projector.m_iProjectionType != kKovanProjectorPerspective;
  const float ortho[4] = {orthographic ? 1.0f : 0.0f, projector.m_fOrthographicSize, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kOrthographicRegister, ortho, 1);
  // A light with a mask of its own is added where the mask leaves light: source x (1 - mask).
  if (draw.m_pxMode->m_bOwnShadow) device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTALPHA);
}

// A colour word's channels as floats (red, green, blue, alpha).
void Channels(uint32_t argb, float out[4]) {
  for (int32_t channel = 0; channel < 3; ++channel)
    out[channel] = static_cast<float>((argb >> (16 - 8 * channel)) & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

void SetVector(float* out, float x, float y, float z, float w) {
  const float values[4] = {x, y, z, w};
  std::copy_n(values, 4, out);
}

// The plane through the near plane's centre across the projection direction, in the camera's view
// space, scaled to run from 0 on the near plane to 1 on the far plane.
void SetNearPlane(const Kovan_Projector& projector, float out[4]) {
  float view[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  const Kovan_Vector3 direction = projector.Direction();
  const Kovan_Vector3 centre = projector.m_xPosition + direction * projector.m_fNear;
  float normal[3], point[3];
  for (int32_t column = 0; column < 3; ++column) {
    normal[column] = direction.x * view[0][column] + direction.y * view[1][column] + direction.z * view[2][column];
    point[column] = centre.x * view[0][column] + centre.y * view[1][column] + centre.z * view[2][column] +
                    view[3][column];
  }
  const float depth = projector.m_fFar - projector.m_fNear;
  const float offset = normal[0] * point[0] + normal[1] * point[1] + normal[2] * point[2];
  SetVector(out, normal[0] / depth, normal[1] / depth, normal[2] / depth, -offset / depth);
}

// The values the effect is given for a projector: the camera's and the screen's, the projector's
// own, the scene set's G-buffer and the projector's textures, and the material record's specular
// switch and materials texture.
void SetEffectValues(const Kovan_Projector& projector, const Kovan_ProjectorMode& mode, float fade) {
  EffectValues& v = g_xValues;
  float cameraWorld[4][4];
  Kovan_RenderCamera_GetWorldMatrix(cameraWorld);
  std::memcpy(v.m_xInverseView.m, cameraWorld, sizeof cameraWorld);
  v.m_xProjection = TextureMatrix(projector, v.m_xInverseView);
  D3DVIEWPORT9 viewport{};
  if (IDirect3DDevice9* device = Kovan_PC_GetD3DDevice(); device != nullptr && SUCCEEDED(device->GetViewport(&viewport)))
    v.m_xRays = Kovan_ScenePoint_CameraRays(viewport);
  SetNearPlane(projector, v.m_afNearPlane);
  Channels(mode.m_uNeutralColour, v.m_afNeutral);
  const Kovan_Vector3& p = projector.m_xPosition;
  const Kovan_Vector3 d = projector.Direction();
  const Kovan_Vector3& c = projector.m_xColour;
  SetVector(v.m_afPosition, p.x, p.y, p.z, 1.0f);
  SetVector(v.m_afDirection, d.x, d.y, d.z, 1.0f);
  // The detail values' fourth component is the Part's to leave: it keeps what it held.
  v.m_afDetail[0] = projector.m_afDetailOffset[0];
  v.m_afDetail[1] = projector.m_afDetailOffset[1];
  v.m_afDetail[2] = projector.m_fDetailScale;
  SetVector(v.m_afFalloff, projector.m_afFalloff[0], projector.m_afFalloff[1], projector.m_fConeOffset,
            projector.m_fConeScale);
  const float intensity = projector.m_fIntensity;
  SetVector(v.m_afColour, c.x * intensity, c.y * intensity, c.z * intensity, 1.0f);
  v.m_fDistanceFade = 2.0f * fade;
  std::tie(v.m_pxNormalDepth, v.m_pxAlbedo) = Kovan_ScenePoint_GBufferTextures();
  v.m_pxProjected = projector.m_iProjectedTexture >= 0 ? Kovan_PC_GetTexture(projector.m_iProjectedTexture) : nullptr;
  v.m_pxDetail = projector.m_iDetailTexture >= 0 ? Kovan_PC_GetTexture(projector.m_iDetailTexture) : nullptr;
  v.m_bUseDetail = projector.m_iDetailTexture != -1;
  v.m_xMaterial.m_abUse[kKovanMaterialSpecularSlot] = true;
  v.m_xMaterial.SetMaterialsTexture();
}

// The effect lets go of the scene's and the projector's textures after the projector: it holds
// what it is given.
void ReleaseEffectTextures(Kovan_PC_EffectParameterSet& set) {
  EffectValues& v = g_xValues;
  v.m_pxNormalDepth = v.m_pxAlbedo = v.m_pxProjected = v.m_pxDetail = nullptr;
  v.m_xMaterial.m_pxMaterialsTexture = nullptr;
  set.Apply(nullptr);
}

// The routine's constant table: the effect's values it reads.
void RegisterConstantTable() {
  std::vector<Kovan_GfxConstantBinding> table = Kovan_ScenePoint_RayFloatBindings(kRaysRegister);
  const Kovan_GfxConstantBinding values[] = {{"g_xProjectorPosition", kPositionRegister},
                                             {"g_xLightColour", kColourRegister},
                                             {"g_xNeutralColour", kNeutralRegister},
                                             {"g_xInvViewMatrix", kInverseViewRegister},
                                             {"g_xProjectionMatrix", kTextureMatrixRegister},
                                             {"g_fDistanceFade", kFadeRegister}};
  table.insert(table.end(), std::begin(values), std::end(values));
  Kovan_Gfx_RegisterPixelConstants(kProjectorRoutine, std::move(table));
  Kovan_Gfx_RegisterPixelRowRoutine(kProjectorRoutine, ProjectorRow,
                                    Kovan_Gfx_ReadsTexcoord(0, 0) | Kovan_Gfx_ReadsTexcoord(0, 1) |
                                        Kovan_Gfx_ReadsTexcoord(0, 2));
}

// What the passes after a projector expect: the scene's depth tests and culling, blending by
// source alpha without alpha testing, sampler 0 filtering linearly, sRGB reads off.
void RestoreStates(IDirect3DDevice9* device, const Kovan_ProjectorMode& mode) {
  if (mode.m_bOwnShadow) device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  Kovan_LightVolumes_RestoreSceneTests();
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetBlendMode(kSourceAlphaBlend);
  states.SetAlphaTestRef(false, kAlphaReference);
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  for (uint32_t stage : kProjectedSrgbStages) device->SetSamplerState(stage, D3DSAMP_SRGBTEXTURE, 0);
}

void DrawFrustum(IDirect3DDevice9* device, const void* context) {
  Kovan_LightVolumes_Draw(device, static_cast<const ProjectorDraw*>(context)->m_xVolume);
}

}  // namespace

void Kovan_ProjectorDraw_Draw(Kovan_Projector& projector, const Kovan_ProjectorMode& mode, float fade,
                              bool cameraInside) {
  ProjectorDraw draw{&projector, &mode, {}};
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
  SetEffectValues(projector, mode, fade);
  Kovan_PC_EffectParameterSet& set = g_xParameters.For(pass.Effect());
  set.Apply(nullptr);  // a bound set applies to its own effect
  RegisterConstantTable();
  pass.Begin();
  Kovan_ScenePoint_Draw(kProjectorRoutine, ProjectorPixel, nullptr, SetProjector, &draw, DrawFrustum);
  ReleaseEffectTextures(set);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return;
  RestoreStates(device, mode);
}
