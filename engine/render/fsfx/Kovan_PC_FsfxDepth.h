#pragma once
// Scene depths as the full-screen effects read them: the depth buffer's value turned back
// into the distance from the camera, and the ramps that blend by that distance.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// The current view's near and far planes, as the scene's depths were stored with them.
void Kovan_PC_Fsfx_DepthPlanes(float planes[2]);

// The distance from the camera of the stored depth `z`, with the planes of
// Kovan_PC_Fsfx_DepthPlanes (inline: a row routine turns every pixel's depth here).
inline float Kovan_PC_Fsfx_DistanceOfDepth(float z, const float planes[2]) {
  const float nearPlane = planes[0], farPlane = planes[1];
  return nearPlane * farPlane / (farPlane - z * (farPlane - nearPlane));
}

// The distance from the camera at (u, v) of the depth texture on `stage` (the far plane
// where the scene drew nothing).
float Kovan_PC_Fsfx_ViewDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                              const float planes[2]);

// 0 at `from` rising to 1 at `to`, clamped; a ramp of no length steps at its point (and
// yields 0 exactly on it).
inline float Kovan_PC_Fsfx_Ramp(float value, float from, float to) {
  const float t = (value - from) / (to - from);
  // Written so that the NaN of a ramp of no length, hit on its point, gives 0.
  if (!(t > 0.0f)) return 0.0f;
  return t < 1.0f ? t : 1.0f;
}
