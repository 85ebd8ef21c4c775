/*
 * Gives the world layer's local views their camera data, screen projection and level ray test
 * through one constant table, set by Install and cleared by Remove. Callers name a view by its
 * index, and an index without a camera answers false.
 */
#include "engine/program/Kovan_LocalViewLinks.h"

#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/world/types/Kovan_LocalViews.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

namespace {

bool GetView(int32_t index, Kovan_LocalView* view) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(index);
  if (camera == nullptr) return false;
  view->m_xPosition = {camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
  view->m_xForward = {camera->m_afOrientation[0][2], camera->m_afOrientation[1][2], camera->m_afOrientation[2][2]};
  // The camera keeps half the horizontal angle, so a half of 0.5 is handed on as 1.0.
  view->m_fFieldOfView = 2.0f * camera->m_fHorizontalHalfAngle;
  return true;
}

// Projects through the asked view, made current for the call and the previous one restored.
bool ProjectToScreen(int32_t index, const Kovan_Vector3& point, float* x, float* y) {
  if (Kovan_RenderCamera_GetView(index) == nullptr) return false;
  const int32_t previous = Kovan_RenderCamera_GetCurrentIndex();
  Kovan_RenderCamera_SelectViewport(index);
  float projected[3] = {point.x, point.y, point.z};
  Kovan_RenderCamera_WorldToScreen(projected, false);
  Kovan_RenderCamera_SelectViewport(previous);
  *x = projected[0];
  *y = projected[1];
  // A point behind the view still gets x and y written; the sign of the third value decides the
  // answer.
  return projected[2] > 0.0f;
}

bool HitsLevel(const Kovan_Vector3& from, const Kovan_Vector3& direction, float distance) {
  // Without a positive length there is nothing to cast along, so it counts as no hit.
  if (distance <= 0.0f) return false;
  Kovan_Collision_Ray ray;
  ray.InitWithLength(from, direction, kKovanRayIgnoreNone, distance);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  return hit != nullptr && hit->m_bHitEnvironment != 0;
}

const Kovan_LocalViewsLink kViewLink{&Kovan_RenderCamera_GetViewCount, &GetView, &ProjectToScreen, &HitsLevel};

}  // namespace

void Kovan_LocalViewLinks_Install() { Kovan_LocalViews_SetLink(&kViewLink); }

void Kovan_LocalViewLinks_Remove() { Kovan_LocalViews_SetLink(nullptr); }
