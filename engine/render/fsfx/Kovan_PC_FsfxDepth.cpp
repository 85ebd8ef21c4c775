/*
 * Takes the near and far planes from the current camera, which must exist, and passes them with a
 * sampled depth to the shared inline formula to get a distance.
 */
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
  return Kovan_PC_Fsfx_DistanceOfDepth(Kovan_Gfx_SampleDepth(pipeline, stage, u, v), planes);
}
