#pragma once
// What the light pass's pixel tests start: the deferred fixture's camera (at the origin,
// looking along +z) over a software device of the given size, its aspect that of the target,
// near and far planes 1 and 100, and the camera's projection to compute references from.

#include <cstdint>

#include "tests/render/deferred/deferred_fixture.h"
#include "tests/render/lighting_fixture.h"

template <uint32_t Width, uint32_t Height>
class LitViewTest : public DeferredTest {
 protected:
  void SetUp() override {
    DeferredTest::SetUp();
    LightingTest_StartDevice(Width, Height);
    Kovan_RenderCamera_SetAspectRatio(static_cast<float>(Width) / static_cast<float>(Height));
    Kovan_RenderCamera_SetNearPlane(1.0f);
    Kovan_RenderCamera_SetFarPlane(100.0f);
    Kovan_RenderCamera_GetProjection(m_afProjection);
  }
  void TearDown() override {
    LightingTest_StopDevice();
    DeferredTest::TearDown();
  }

  float m_afProjection[4][4] = {};
};
