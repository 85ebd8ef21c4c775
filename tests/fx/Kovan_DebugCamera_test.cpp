// The debug fly camera flies the current view by the free-camera map's default keyboard
// and mouse bindings: keys move it along the camera's own axes at the speed their
// modifiers choose, the mouse turns it within the pitch limit, and a pushed global map (a
// menu) keeps it still. The map is read before it is evaluated, so a key moves the camera
// from the second frame it is held.

#include "engine/fx/Kovan_DebugCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/input/Kovan_FreeCameraBindings.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "platform/kernel/Kovan_Timer.h"

namespace {

constexpr int64_t kTicksPerFrame = kKovanTimerTicksPerSecond / 4;  // frames of 0.25 s
constexpr float kFrameSeconds = 0.25f;

int64_t g_iTicks = 0;
bool ReadTicks(int64_t* ticks) {
  *ticks = g_iTicks;
  return true;
}
bool NoWait(int64_t) { return true; }
const Kovan_Timer_Source kClock{ReadTicks, NoWait};

class DebugCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_iTicks = 1000000;
    Kovan_Timer_SetSource(&kClock);
    Kovan_Time_SetFrameRateCap(0.0f);
    Kovan_Time_Init();
    Kovan_Input_Init();
    Kovan_Input_ClearKeys();
    Kovan_FreeCamera_CreateBindings();
    Kovan_DebugCamera_SetPitchInverted(false);
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    const float origin[3] = {0, 0, 0};
    Kovan_RenderCamera_SetPosition(origin);
    Kovan_RenderCamera_SetOrientationEuler(0, 0, 0);
    Fly({}, 1);  // the input's first frame after its start reads no key
  }
  void TearDown() override {
    Kovan_Input_ClearKeys();
    Kovan_RenderCamera_ResetViews();
    Kovan_Input_Shutdown();
    Kovan_Time_Shutdown();
    Kovan_Timer_SetSource(nullptr);
  }
  // `frames` frames of the injected clock with the keys held, then one frame without
  // them (which still moves by the last held frame's input).
  static void Fly(const std::vector<int32_t>& keys, int frames) {
    for (int32_t key : keys) Kovan_Input_PressKey(key);
    for (int frame = 0; frame < frames; ++frame) Frame();
    for (int32_t key : keys) Kovan_Input_ReleaseKey(key);
    Frame();
  }
  static void Frame() {
    g_iTicks += kTicksPerFrame;
    Kovan_Time_UpdateFrame();
    Kovan_Input_BeginFrame();
    EXPECT_EQ(Kovan_DebugCamera_Update(), 0);
  }
  static const float* Position() { return Kovan_RenderCamera_GetCurrent()->m_afPosition; }
  static float Pitch() { return Kovan_RenderCamera_GetCurrent()->m_afEuler[0]; }
};

TEST_F(DebugCameraTest, KeysMoveAlongTheCamerasAxesAtTheSpeedTheirModifiersChoose) {
  struct Case {
    const char* what;
    std::vector<int32_t> keys;
    float unitsPerSecond[3];
  } const cases[] = {
      {"w forward", {119}, {0, 0, 5}},
      {"s back", {115}, {0, 0, -5}},
      {"d right", {100}, {5, 0, 0}},
      {"Up rises (y grows downwards)", {294}, {0, -5, 0}},
      {"Shift is fast", {272, 119}, {0, 0, 20}},
      {"Shift and Ctrl are faster", {272, 273, 119}, {0, 0, 40}},
      {"Alt is slow", {274, 119}, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float start[3] = {1, 2, 3};
    Kovan_RenderCamera_SetPosition(start);
    Fly(c.keys, 4);  // four frames held: one second of movement
    for (int32_t axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(Position()[axis], start[axis] + c.unitsPerSecond[axis], 1e-4f);
    }
  }
}

TEST_F(DebugCameraTest, PitchStaysWithinItsLimitWhateverTheInput) {
  const float inputs[] = {1e3f, -1e3f, 0.5f, -0.5f, 40.0f};
  for (float input : inputs) {
    for (int frame = 0; frame < 3; ++frame) {
      g_iTicks += kTicksPerFrame;
      Kovan_Time_UpdateFrame();
      Kovan_Input_BeginFrame();
      Kovan_Input_SetAxis(2, input);  // mouse y
      Kovan_DebugCamera_Update();
      EXPECT_LE(std::fabs(Pitch()), kKovanDebugCameraPitchLimit + 1e-5f) << "input " << input;
    }
  }
  EXPECT_NEAR(std::fabs(Pitch()), kKovanDebugCameraPitchLimit, 1e-4f) << "a large input reaches the limit";
}

TEST_F(DebugCameraTest, APushedGlobalMapKeepsTheCameraStill) {
  Kovan_Input_ActionMap menu(1);
  Kovan_Input_PushGlobalActionMap(&menu);
  Fly({119}, 4);
  Kovan_Input_RemoveGlobalActionMap(&menu);
  EXPECT_EQ(Position()[2], 0.0f);
}

// Rotation matrices by rows (x' = row . x) about one axis each.
using Matrix = std::vector<std::vector<double>>;
Matrix AboutX(double a) { return {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}; }
Matrix AboutY(double a) { return {{std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)}}; }
Matrix AboutZ(double a) { return {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}; }
Matrix Times(const Matrix& a, const Matrix& b) {
  Matrix out(3, std::vector<double>(3, 0.0));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) out[r][c] += a[r][k] * b[k][c];
  return out;
}

TEST_F(DebugCameraTest, TheOrientationIsYawThenPitchThenRoll) {
  const float angles[][3] = {{0.3f, 0.0f, 0.0f}, {0.0f, 1.1f, 0.0f}, {0.0f, 0.0f, -0.7f},
                             {0.4f, -2.0f, 0.25f}, {-1.2f, 3.0f, 1.0f}};
  for (const auto& a : angles) {
    Kovan_RenderCamera_SetOrientationEuler(a[0], a[1], a[2]);
    Frame();  // no input: the camera is rebuilt from its own angles
    const Matrix expected = Times(Times(AboutY(a[1]), AboutX(a[0])), AboutZ(a[2]));
    const auto& m = Kovan_RenderCamera_GetCurrent()->m_afOrientation;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(m[r][c], expected[r][c], 1e-5) << "angles " << a[0] << " " << a[1] << " " << a[2];
      }
    }
  }
}

TEST_F(DebugCameraTest, TheInvertChannelFlipsTheInversionEveryFrameItIsHeld) {
  Kovan_Input_PressKey(121);  // 'y'
  Frame();
  EXPECT_TRUE(Kovan_DebugCamera_IsPitchInverted()) << "read after the evaluation: this frame's key";
  Frame();
  EXPECT_FALSE(Kovan_DebugCamera_IsPitchInverted()) << "held: flipped on and off again";
  Kovan_Input_ReleaseKey(121);
}

}  // namespace
