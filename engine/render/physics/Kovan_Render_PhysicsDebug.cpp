/*
 * Gives the physics code its means of debug drawing: a line function, a visibility test and the
 * camera position, handed over as one set of hooks so that physics need not depend on the
 * renderer.
 */
#include "engine/render/physics/Kovan_Render_PhysicsDebug.h"

#include <cmath>

#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderDebugDraw.h"

namespace {

// The box's bounding sphere against the current view.
bool IsBoxVisible(const Kovan_Bounds& box) {
  // An inverted box is empty and counts as hidden; the half sizes below would otherwise be
  // negative and square into a plausible radius.
  if (box.minX > box.maxX || box.minY > box.maxY || box.minZ > box.maxZ) return false;
  const float centre[3] = {(box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                           (box.minZ + box.maxZ) * 0.5f};
  const float half[3] = {(box.maxX - box.minX) * 0.5f, (box.maxY - box.minY) * 0.5f,
                         (box.maxZ - box.minZ) * 0.5f};
  // The radius is the half diagonal: half sizes 3, 4 and 0 give 5. The sphere encloses the box, so
  // a box just outside the view may still pass.
  return Kovan_RenderCamera_SphereInFrustum(
      centre, std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]));
}

void CameraPosition(float position[3]) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  for (int i = 0; i < 3; ++i) position[i] = camera->m_afPosition[i];
}

}  // namespace

void Kovan_Render_InstallPhysicsDebug() {
  Kovan_Physics_RenderHooks hooks;
  hooks.drawLine = Kovan_Render_DrawDebugLine;
  hooks.isBoundsVisible = IsBoxVisible;
  hooks.getCameraPosition = CameraPosition;
  Kovan_Physics_SetRenderHooks(hooks);
}

void Kovan_Render_RemovePhysicsDebug() { Kovan_Physics_ClearRenderHooks(); }
