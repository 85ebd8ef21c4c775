/*
 * Turns vectors by row-vector matrices and moves camera-relative cutscene positions to the render
 * camera.
 */
#include "engine/cutscene/Kovan_CutsceneSpace.h"

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/render/Kovan_RenderCamera.h"

// Each component of v scales one row, so (1, 0, 0) gives row 0. Swapping the indices would apply
// the transpose, which for a rotation turns the other way.
Kovan_Vector3 Kovan_Cutscene_Rotate(const Kovan_Matrix33& m, const Kovan_Vector3& v) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Kovan_Vector3 Kovan_Cutscene_ViewPosition(const Kovan_Cutscene& cutscene, const Kovan_Vector3& position) {
  if ((cutscene.GetFlags() & kKovanCutsceneCameraRelative) == 0) return position;
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  if (camera == nullptr) return position;
  return {position.x + camera->m_afPosition[0], position.y + camera->m_afPosition[1], position.z + camera->m_afPosition[2]};
}
