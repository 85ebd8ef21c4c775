// The free camera flies the current view by its action map's default keyboard and mouse
// bindings: each key moves it along the camera's own axes at the speed its modifiers
// choose, the mouse turns it, and a pushed global map (a menu) keeps it still.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/input/Kovan_FreeCameraBindings.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/render/Kovan_FreeCamera.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr float kStep = 0.5f;  // seconds

class FreeCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Input_Init();
    Kovan_Input_ClearKeys();
    Kovan_FreeCamera_CreateBindings();
    Kovan_FreeCamera_Reset();
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    const float origin[3] = {0, 0, 0};
    Kovan_RenderCamera_SetPosition(origin);
    Kovan_RenderCamera_SetOrientationEuler(0, 0, 0);
    Fly({});  // the input's first frame after its start reads no key
  }
  void TearDown() override {
    Kovan_Input_ClearKeys();
    Kovan_RenderCamera_ResetViews();
    Kovan_Input_Shutdown();
  }
  // One frame with the keys held.
  static void Fly(const std::vector<int32_t>& keys) {
    for (int32_t key : keys) Kovan_Input_PressKey(key);
    Kovan_Input_BeginFrame();
    Kovan_FreeCamera_Update(kStep);
    for (int32_t key : keys) Kovan_Input_ReleaseKey(key);
    Kovan_Input_BeginFrame();
  }
  static const float* Position() { return Kovan_RenderCamera_GetCurrent()->m_afPosition; }
};

TEST_F(FreeCameraTest, KeysMoveAlongTheCamerasAxesAtTheSpeedTheirModifiersChoose) {
  constexpr float kDistance = kKovanFreeCameraSpeed * kStep;
  struct Case {
    const char* what;
    std::vector<int32_t> keys;
    float moved[3];
  } const cases[] = {
      {"w forward", {119}, {0, 0, kDistance}},
      {"s back", {115}, {0, 0, -kDistance}},
      {"d right", {100}, {kDistance, 0, 0}},
      {"a left", {97}, {-kDistance, 0, 0}},
      {"Up rises (y grows downwards)", {294}, {0, -kDistance, 0}},
      {"Down sinks", {296}, {0, kDistance, 0}},
      {"Shift is fast", {272, 119}, {0, 0, 4 * kDistance}},
      {"Shift and Ctrl are fastest", {272, 273, 119}, {0, 0, 16 * kDistance}},
      {"Alt is slow", {274, 119}, {0, 0, kDistance / 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float start[3] = {1, 2, 3};
    Kovan_RenderCamera_SetPosition(start);
    Fly(c.keys);
    for (int32_t axis = 0; axis < 3; ++axis) EXPECT_NEAR(Position()[axis], start[axis] + c.moved[axis], 1e-5f);
  }
}

TEST_F(FreeCameraTest, ForwardFollowsTheCamerasTurn) {
  Kovan_RenderCamera_SetOrientationEuler(0, 1.5707964f, 0);  // yawed a quarter turn: forward is +x
  Fly({119});
  EXPECT_NEAR(Position()[0], kKovanFreeCameraSpeed * kStep, 1e-5f);
  EXPECT_NEAR(Position()[2], 0.0f, 1e-5f);
}

TEST_F(FreeCameraTest, TheMouseTurnsAndThePitchIsLimitedAndInvertible) {
  Kovan_Input_BeginFrame();
  Kovan_Input_SetAxis(1, 100.0f);  // mouse x
  Kovan_FreeCamera_Update(kStep);
  EXPECT_NEAR(Kovan_RenderCamera_GetCurrent()->m_afEuler[1], 100.0f * kKovanFreeCameraTurnRate * kStep, 1e-4f);
  Kovan_Input_BeginFrame();
  Kovan_Input_SetAxis(2, 1e3f);  // mouse y downwards, far past the limit: the view turns down
  Kovan_FreeCamera_Update(kStep);
  EXPECT_FLOAT_EQ(Kovan_RenderCamera_GetCurrent()->m_afEuler[0], -kKovanFreeCameraPitchLimit);
  // 'y' held over two frames flips the inversion once.
  Kovan_Input_PressKey(121);
  for (int frame = 0; frame < 2; ++frame) {
    Kovan_Input_BeginFrame();
    Kovan_Input_SetAxis(2, 0.5f);
    Kovan_FreeCamera_Update(kStep);
  }
  EXPECT_NEAR(Kovan_RenderCamera_GetCurrent()->m_afEuler[0],
              -kKovanFreeCameraPitchLimit + 2 * 0.5f * kKovanFreeCameraTurnRate * kStep, 1e-4f);
}

TEST_F(FreeCameraTest, APushedGlobalMapKeepsTheCameraStill) {
  Kovan_Input_ActionMap menu(1);
  Kovan_Input_PushGlobalActionMap(&menu);
  Fly({119});
  Kovan_Input_RemoveGlobalActionMap(&menu);
  EXPECT_EQ(Position()[2], 0.0f);
}

}  // namespace
