/*
 * Fills a hook table with the renderer's line drawing, bounds test and camera position and hands
 * it to the physics code, which calls back through it until the hooks are cleared.
 */
#include "engine/render_physics/Kovan_Render_PhysicsDebug.h"

#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderDebugDraw.h"

namespace {

// Reads the current camera anew on each call, so the position follows a change of view.
void CameraPosition(float position[3]) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  for (int i = 0; i < 3; ++i) position[i] = camera->m_afPosition[i];
}

}  // namespace

void Kovan_Render_InstallPhysicsDebug() {
  Kovan_Physics_RenderHooks hooks;
  hooks.drawLine = Kovan_Render_DrawDebugLine;
  hooks.isBoundsVisible = Kovan_RenderCamera_IsBoundsVisible;
  hooks.getCameraPosition = CameraPosition;
  Kovan_Physics_SetRenderHooks(hooks);
}

void Kovan_Render_RemovePhysicsDebug() { Kovan_Physics_ClearRenderHooks(); }
