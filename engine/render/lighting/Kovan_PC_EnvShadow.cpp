#include "engine/render/lighting/Kovan_PC_EnvShadow.h"

#include <utility>

#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "platform/gfx/Kovan_D3D9Device.h"

namespace {

uint32_t g_uShadowBatchesDrawn = 0;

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

}  // namespace

bool Kovan_PC_Env_CastsShadow(uint32_t batch, const Kovan_PC_EnvShadowCamera& camera) {
  float bounds[6];
  if (!Kovan_PC_Env_GetBatchBounds(batch, bounds)) return false;
  return OverlapsSearchBox(bounds, camera) && InFrustum(bounds, camera.m_afViewProjection) &&
         MaterialCasts(Kovan_PC_Env_GetBatchMaterial(batch, 0));
}

uint32_t Kovan_PC_Env_RenderShadow(IDirect3DDevice9* device, const Kovan_PC_EnvShadowCamera& camera) {
  const Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
  if (device == nullptr || !g.m_bLoaded) return 0;
  uint32_t drawn = 0;
  for (uint32_t index = 0; index < g.m_axBatches.size(); ++index) {
    if (!Kovan_PC_Env_CanDrawBatch(index) || !Kovan_PC_Env_CastsShadow(index, camera)) continue;
    Kovan_PC_Env_DrawBatchGeometry(device, index);
    ++drawn;
  }
  g_uShadowBatchesDrawn += drawn;
  return drawn;
}

uint32_t Kovan_PC_Env_TakeShadowBatchCount() { return std::exchange(g_uShadowBatchesDrawn, 0u); }
