#include "engine/render/fsfx/Kovan_PC_FsfxDepth.h"

#include "engine/render/Kovan_RenderCamera.h"
#include "platform/gfx/Kovan_GfxDepthSample.h"

void Kovan_PC_Fsfx_DepthPlanes(float planes[2]) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  planes[0] = camera->m_fNearPlane;
  planes[1] = camera->m_fFarPlane;
}

float Kovan_PC_Fsfx_ViewDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                              const float planes[2]) {
  const float z = Kovan_Gfx_SampleDepth(pipeline, stage, u, v);
  const float nearPlane = planes[0], farPlane = planes[1];
  return nearPlane * farPlane / (farPlane - z * (farPlane - nearPlane));
}

float Kovan_PC_Fsfx_Ramp(float value, float from, float to) {
  const float t = (value - from) / (to - from);
  // Written so that the NaN of a ramp of no length, hit on its point, gives 0.
  if (!(t > 0.0f)) return 0.0f;
  return t < 1.0f ? t : 1.0f;
}
