#pragma once
// Scene depths as the full-screen effects read them: the depth buffer's value turned back
// into the distance from the camera, and the ramps that blend by that distance.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// The current view's near and far planes, as the scene's depths were stored with them.
void Kovan_PC_Fsfx_DepthPlanes(float planes[2]);

// The distance from the camera at (u, v) of the depth texture on `stage`, with the planes
// of Kovan_PC_Fsfx_DepthPlanes (the far plane where the scene drew nothing).
float Kovan_PC_Fsfx_ViewDepth(const IDirect3DDevice9::Pipeline& pipeline, uint32_t stage, float u, float v,
                              const float planes[2]);

// 0 at `from` rising to 1 at `to`, clamped; a ramp of no length steps at its point (and
// yields 0 exactly on it).
float Kovan_PC_Fsfx_Ramp(float value, float from, float to);
