#pragma once
// This machine's views as the level's view-dependent entities see them (the view
// trigger, the camera volume's client object): how many there are, where each looks
// from and along, its screen and the level's ray test. The renderer and the collision
// sit above this library, so the program installs the link; without it there are no
// views.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_LocalView {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xForward;  // unit
  float m_fFieldOfView = 0.0f;  // radians
};

struct Kovan_LocalViewsLink {
  int32_t (*GetViewCount)();
  bool (*GetView)(int32_t index, Kovan_LocalView* view);
  // The point in the view's screen, 0..1 across and down; false behind the camera.
  bool (*ProjectToScreen)(int32_t index, const Kovan_Vector3& point, float* x, float* y);
  // True when level geometry lies on the segment from `from` along the unit `direction`.
  bool (*HitsLevel)(const Kovan_Vector3& from, const Kovan_Vector3& direction, float distance);
};
void Kovan_LocalViews_SetLink(const Kovan_LocalViewsLink* link);
bool Kovan_LocalViews_HasLink();
// The installed link; null without one.
const Kovan_LocalViewsLink* Kovan_LocalViews_Link();
// The views there are (0 without a link) and the index-th; false when it has none.
int32_t Kovan_LocalViews_Count();
bool Kovan_LocalViews_Get(int32_t index, Kovan_LocalView* view);
