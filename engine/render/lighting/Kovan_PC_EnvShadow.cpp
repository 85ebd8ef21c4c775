#include "engine/render/lighting/Kovan_PC_EnvShadow.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Release.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "platform/gfx/Kovan_GfxGlsl.h"

namespace {

constexpr char kVertexRoutine[] = "vs_env_shadow";
constexpr char kPixelRoutine[] = "ps_env_shadow";
// The shadow camera's view x projection, rows in c0 to c3; the pixel program's 1 / far in c0.x.
constexpr uint32_t kViewProjectionRegister = 0;
constexpr uint32_t kDepthScaleRegister = 0;

uint32_t g_uShadowBatchesDrawn = 0;
IDirect3DVertexShader9* g_pxVertexShader = nullptr;
IDirect3DPixelShader9* g_pxPixelShader = nullptr;

void ShadowVertex(const Kovan_GfxVertexInput& in, const float* constants, Kovan_GfxVertexOutput* out) {
  for (uint32_t column = 0; column < 4; ++column) {
    float sum = 0.0f;
    for (uint32_t row = 0; row < 4; ++row)
      sum += (row < 3 ? in.position[row] : 1.0f) * constants[(kViewProjectionRegister + row) * 4 + column];
    out->position[column] = sum;
  }
  out->texcoord[0][0] = out->position[2];
}

// The colour is the linear depth, clip z / far ((distance ahead - near) / (far - near) through
// a shadow camera's projection), as the skin's shadow path writes it: a float map keeps it in
// its one channel, while beside a depth texture the colour target is scratch and only the
// depth the rasteriser keeps matters. c0.x holds 1 / far.
void ShadowPixel(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline& pipeline, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = in.texcoord[0][0] * pipeline.pixelConstants[kDepthScaleRegister * 4];
}

// Bounds are (min x, max x, min y, max y, min z, max z).
bool OverlapsSearchBox(const float bounds[6], const Kovan_PC_EnvShadowCamera& camera) {
  for (uint32_t axis = 0; axis < 3; ++axis) {
    const float centre = camera.m_afPosition[axis];
    if (bounds[axis * 2] > centre + camera.m_fFar || bounds[axis * 2 + 1] < centre - camera.m_fFar) return false;
  }
  return true;
}

// The six frustum planes as sums of the matrix's columns: w + x, w - x, w + y, w - y, z
// and w - z, each non-negative inside.
float PlaneDistance(const float m[4][4], uint32_t plane, const float point[3]) {
  const float p[4] = {point[0], point[1], point[2], 1.0f};
  float clip[4] = {};
  for (uint32_t column = 0; column < 4; ++column)
    for (uint32_t row = 0; row < 4; ++row) clip[column] += p[row] * m[row][column];
  switch (plane) {
    case 0: return clip[3] + clip[0];
    case 1: return clip[3] - clip[0];
    case 2: return clip[3] + clip[1];
    case 3: return clip[3] - clip[1];
    case 4: return clip[2];
    default: return clip[3] - clip[2];
  }
}

bool InFrustum(const float bounds[6], const float m[4][4]) {
  for (uint32_t plane = 0; plane < 6; ++plane) {
    bool anyInside = false;
    for (uint32_t corner = 0; corner < 8 && !anyInside; ++corner) {
      const float point[3] = {bounds[corner & 1u], bounds[2 + ((corner >> 1) & 1u)], bounds[4 + ((corner >> 2) & 1u)]};
      anyInside = PlaneDistance(m, plane, point) >= 0.0f;
    }
    if (!anyInside) return false;
  }
  return true;
}

bool MaterialCasts(const Kovan_RenderMaterial* material) {
  return material == nullptr ||
         (!material->TestModeOne() && !material->IsBlended() && !Kovan_RenderMaterial_IsWater(*material));
}

// The faces that look at the light are culled, so a lit surface never meets its own depth
// in the map. Seen through a shadow camera (its y negated on this device) a front face,
// counter-clockwise in the scene's view, winds clockwise.
constexpr int32_t kCullLitFaces = Kovan_PC_CullClockwise;
constexpr int32_t kLessEqual = 0;

void SetShadowStates() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  states.SetAlphaTest(false);
  states.m_iAlphaReference = 10;
  states.SetCullMode(kCullLitFaces);
  states.SetDither(true);
  states.SetLighting(false);
  states.SetDepthFunc(kLessEqual);
  states.SetDepthTest(true);
}

}  // namespace

bool Kovan_PC_Env_CastsShadow(uint32_t batch, const Kovan_PC_EnvShadowCamera& camera) {
  float bounds[6];
  if (!Kovan_PC_Env_GetBatchBounds(batch, bounds)) return false;
  return OverlapsSearchBox(bounds, camera) && InFrustum(bounds, camera.m_afViewProjection) &&
         MaterialCasts(Kovan_PC_Env_GetBatchMaterial(batch, 0));
}

Kovan_PC_ShadowRenderCamera::Kovan_PC_ShadowRenderCamera(const Kovan_PC_ShadowView& view)
    : m_pxCamera(Kovan_RenderCamera_GetCurrent()),
      m_bChanged(Kovan_RenderCamera_HasChanged()),
      m_xView(Kovan_PC_GetViewMatrix()),
      m_xProjection(Kovan_PC_GetProjectionMatrix()) {
  if (m_pxCamera != nullptr) m_xSaved = *m_pxCamera;
  Kovan_RenderCamera_SetPosition(view.m_afPosition);
  // The turn as the shadow projection reads it, so that the camera's own view would be the same.
  const float* q = view.m_afRotation;
  const Kovan_Matrix33 turn = Kovan_Quaternion{q[0], q[1], q[2], q[3]}.ToMatrix33();
  Kovan_RenderCamera_SetOrientation(turn.m);
  // The factor that makes the camera's aspect 1 on the 4 : 3 screen the camera assumes.
  Kovan_RenderCamera_SetHorizontalFov(view.m_fFieldOfView, 1.0f / 1.3333334f);
  Kovan_RenderCamera_SetNearPlane(view.m_fNear);
  Kovan_RenderCamera_SetFarPlane(view.m_fFar);
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  D3DXMATRIX projection, none;
  Kovan_PC_ShadowViewProjection(view, identity, projection.m);
  D3DXMatrixIdentity(&none);
  Kovan_PC_SetViewProjection(none, projection);
}

Kovan_PC_ShadowRenderCamera::~Kovan_PC_ShadowRenderCamera() {
  if (m_pxCamera != nullptr) *m_pxCamera = m_xSaved;
  Kovan_RenderCamera_SetChanged(m_bChanged);
  Kovan_PC_SetViewProjection(m_xView, m_xProjection);
}

uint32_t Kovan_PC_Env_RenderShadow(IDirect3DDevice9* device, float, float far, uint32_t technique) {
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  const Kovan_RenderCamera* current = Kovan_RenderCamera_GetCurrent();
  if (device == nullptr || current == nullptr || !g.m_bLoaded || g.m_axBatches.empty()) return 0;
  Kovan_PC_EnvShadowCamera camera;
  std::copy(current->m_afPosition, current->m_afPosition + 3, camera.m_afPosition);
  camera.m_fFar = far;
  const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
  std::copy(&viewProjection.m[0][0], &viewProjection.m[0][0] + 16, &camera.m_afViewProjection[0][0]);
  Kovan_PC_Effect* effect = Kovan_PC_Effect_UseByName("Env_Shadow", technique);
  if (effect == nullptr || effect->m_pxEffect == nullptr || g_pxVertexShader == nullptr) return 0;
  SetShadowStates();
  effect->BeginPass(0);
  device->SetVertexDeclaration(Kovan_PC_FlatEnvironment_GetDeclaration());
  Kovan_PC_EnvShadow_BindDepthShaders(device, camera.m_afViewProjection, far);
  uint32_t drawn = 0;
  for (uint32_t index = 0; index < g.m_axBatches.size(); ++index) {
    if (!Kovan_PC_Env_CanDrawBatch(index) || !Kovan_PC_Env_CastsShadow(index, camera)) continue;
    Kovan_PC_Env_DrawBatchGeometry(device, index);
    ++drawn;
  }
  effect->EndPass();
  Kovan_PC_Effect_EndIfCurrent(effect);
  g_uShadowBatchesDrawn += drawn;
  return drawn;
}

bool Kovan_PC_EnvShadow_BindDepthShaders(IDirect3DDevice9* device, const float worldToClip[4][4], float far) {
  if (g_pxVertexShader == nullptr || g_pxPixelShader == nullptr) return false;
  device->SetVertexShader(g_pxVertexShader);
  device->SetPixelShader(g_pxPixelShader);
  device->SetVertexShaderConstantF(kViewProjectionRegister, &worldToClip[0][0], 4);
  const float scale[4] = {far > 0.0f ? 1.0f / far : 0.0f, 0.0f, 0.0f, 0.0f};
  device->SetPixelShaderConstantF(kDepthScaleRegister, scale, 1);
  return true;
}

uint32_t Kovan_PC_Env_TakeShadowBatchCount() { return std::exchange(g_uShadowBatchesDrawn, 0u); }

bool Kovan_PC_EnvShadow_Create() {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  Kovan_PC_EnvShadow_Release();
  Kovan_Gfx_RegisterVertexRoutine(kVertexRoutine, ShadowVertex);
  Kovan_Gfx_RegisterPixelRoutine(kPixelRoutine, ShadowPixel);
  Kovan_Gfx_RegisterPixelGlsl(kPixelRoutine,
                              "  kOut = vec4(kTexcoord[0].x * kC[" + std::to_string(kDepthScaleRegister) + "].x);");
  const std::vector<DWORD> vertex = Kovan_GfxShaderForm_Write(D3DVS_VERSION(3, 0), kVertexRoutine);
  const std::vector<DWORD> pixel = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), kPixelRoutine);
  if (device->CreateVertexShader(vertex.data(), &g_pxVertexShader) == D3D_OK &&
      device->CreatePixelShader(pixel.data(), &g_pxPixelShader) == D3D_OK)
    return true;
  Kovan_PC_EnvShadow_Release();
  return false;
}

void Kovan_PC_EnvShadow_Release() {
  Kovan_PC_Release(g_pxVertexShader);
  Kovan_PC_Release(g_pxPixelShader);
}
