#pragma once
// What physics debug drawing needs from the renderer, installed from above: physics
// never includes the renderer. A null entry does nothing (drawLine) or answers its
// default (a box is not visible, the camera is at the origin).

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"

struct Kovan_Physics_RenderHooks {
  void (*drawLine)(const float start[3], const float end[3], uint32_t colour) = nullptr;
  bool (*isBoundsVisible)(const Kovan_Bounds& box) = nullptr;
  void (*getCameraPosition)(float position[3]) = nullptr;
};

void Kovan_Physics_SetRenderHooks(const Kovan_Physics_RenderHooks& hooks);
void Kovan_Physics_ClearRenderHooks();
const Kovan_Physics_RenderHooks& Kovan_Physics_GetRenderHooks();
