// The key and axis tables as window messages and device writes fill them frame by frame.
#include "engine/app/input/Kovan_InputState.h"

#include "engine/app/input/Kovan_InputDevices.h"

#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

// Windows numbers letter keys by their capital letter, while the key table uses the small one, so
// a message for 0x57 shows up at 'w'.
constexpr uint8_t kVirtualKeyW = 0x57;
constexpr int32_t kCodeW = 'w';

class InputStateTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    StartInput();
  }
};

// Both messages arrive before the same frame. The press is shown in that frame and the release
// waits for the next one, so a quick tap is not lost.
TEST_F(InputStateTest, KeyPressedAndReleasedBetweenFramesIsDownForExactlyOneFrame) {
  Frame();
  Key(kVirtualKeyW, true);
  Key(kVirtualKeyW, false);
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(kCodeW), 255);
  EXPECT_TRUE(Kovan_Input_WasKeyPressed(kCodeW));
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(kCodeW), 0);
  EXPECT_EQ(Kovan_Input_GetPreviousKey(kCodeW), 255);
}

TEST_F(InputStateTest, HeldKeyStaysDownAndIsNewlyPressedOnlyInItsFirstFrame) {
  Key(kVirtualKeyW, true);
  Frame();
  // A key is newly pressed when it is down now and was up in the previous table. From the second
  // frame on both tables hold 255, so only the "down" answer stays true.
  EXPECT_TRUE(Kovan_Input_AnyKeyPressed());
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    EXPECT_EQ(Kovan_Input_GetKey(kCodeW), 255);
    EXPECT_EQ(Kovan_Input_GetPreviousKey(kCodeW), 255);
    EXPECT_FALSE(Kovan_Input_AnyKeyPressed());
    EXPECT_TRUE(Kovan_Input_AnyKeyDown());
  }
  Key(kVirtualKeyW, false);
  Frame();
  EXPECT_FALSE(Kovan_Input_AnyKeyDown());
}

struct CodeCase {
  int32_t code;
  bool pressShows;  // press (and release) reach the held state
  bool pulseShows;
};

class InputCodeRangeTest : public InputStateTest, public ::testing::WithParamInterface<CodeCase> {};

// Held presses reach codes 1 to 433, pulses reach 1 to 534. Codes from 434 to 534 can therefore
// only be pulsed, and 0, 535 and -1 are ignored by both.
TEST_P(InputCodeRangeTest, PressAndPulseReachOnlyTheirCodes) {
  const CodeCase& c = GetParam();
  Kovan_Input_PressKey(c.code);
  Frame();
  Frame();  // a held code stays down; a latch alone would be gone by now
  EXPECT_EQ(Kovan_Input_GetKey(c.code), c.pressShows ? 255 : 0);
  Kovan_Input_ReleaseKey(c.code);
  // This frame lets the held state go, so a 255 after the pulse can only come from the pulse.
  Frame();
  Kovan_Input_PulseKey(c.code);
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(c.code), c.pulseShows ? 255 : 0);
  // A pulse ends by itself after one frame, with no release.
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(c.code), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, InputCodeRangeTest,
                         ::testing::Values(CodeCase{0, false, false}, CodeCase{1, true, true},
                                           CodeCase{433, true, true}, CodeCase{434, false, true},
                                           CodeCase{534, false, true}, CodeCase{535, false, false},
                                           CodeCase{-1, false, false}));

// Two frames are run so that a press that did get through would have reached the previous table as
// well.
TEST_F(InputStateTest, CodeZeroIsForcedUpInBothTables) {
  Kovan_Input_PressKey(0);
  Frame();
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(0), 0);
  EXPECT_EQ(Kovan_Input_GetPreviousKey(0), 0);
  EXPECT_FALSE(Kovan_Input_AnyKeyDown());
}

struct AxisCase {
  float value;
  bool moved;
};

class InputAxisMovedTest : public InputStateTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(InputAxisMovedTest, AxisCountsAsMovedOnlyBeyondTheThreshold) {
  Frame();
  // The value is set after the frame and before the first question, since the answer is worked out
  // once and then kept.
  Kovan_Input_SetAxis(kKovanInputAxisMouseX, GetParam().value);
  EXPECT_EQ(Kovan_Input_AnyAxisMoved(), GetParam().moved);
}

INSTANTIATE_TEST_SUITE_P(Threshold, InputAxisMovedTest,
                         ::testing::Values(AxisCase{0.01f, false}, AxisCase{0.011f, true},
                                           AxisCase{-0.011f, true}, AxisCase{0.0f, false}));

TEST_F(InputStateTest, AnswersAreCachedForTheFrame) {
  Frame();
  EXPECT_FALSE(Kovan_Input_AnyAxisMoved());
  Kovan_Input_SetAxis(kKovanInputAxisStickX, 1.0f);
  EXPECT_FALSE(Kovan_Input_AnyAxisMoved());  // computed once this frame
  // The new frame drops the kept answer, but it also rebuilds the axes from the devices, so the
  // value written by hand is gone.
  Frame();
  EXPECT_FALSE(Kovan_Input_AnyAxisMoved());  // and the table was rebuilt
}

TEST_F(InputStateTest, ReactivationDropsKeysHeldWhileInTheBackground) {
  Key(kVirtualKeyW, true);
  Frame();
  // 0 sends the application to the background and 1 brings it back. The key may have been let go
  // in another window, with no message here, so it is cleared at once and not at the next frame.
  Kovan_Platform_WindowProc(Kovan_Platform_GetWindowHandle(0), win::WM_ACTIVATEAPP, 0, 0);
  Kovan_Platform_WindowProc(Kovan_Platform_GetWindowHandle(0), win::WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(Kovan_Input_GetKey(kCodeW), 0);
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(kCodeW), 0);
}

TEST_F(InputStateTest, ShutdownDisconnectsTheWindowProcedure) {
  EXPECT_TRUE(Kovan_Input_IsEnabled());
  Kovan_Input_Shutdown();
  EXPECT_FALSE(Kovan_Input_IsEnabled());
  // The message now reaches nobody, and a frame after shutdown still runs and finds the key up.
  Key(kVirtualKeyW, true);
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(kCodeW), 0);
}

}  // namespace

namespace {

// Either bit of a key's state byte is enough: 0x01 for a toggled lock or 0x80 for a key held down.
TEST_F(InputStateTest, ToggledKeysReadTheSystemKeyState) {
  uint8_t state[kKovanKeyStateSize] = {};
  state[0x14] = 0x01;  // Caps Lock toggled on
  state[0x10] = 0x80;  // Shift down
  Kovan_Wnd_SetKeyboardState(state);
  // Codes from 256 up are virtual keys shifted by 256. 600 would be key 344, beyond the 256 keys
  // the system keeps a state for, so it reads as false.
  EXPECT_TRUE(Kovan_Input_IsKeyToggled(256 + 0x14));
  EXPECT_TRUE(Kovan_Input_IsKeyToggled(256 + 0x10));
  EXPECT_FALSE(Kovan_Input_IsKeyToggled(256 + 0x90));
  EXPECT_FALSE(Kovan_Input_IsKeyToggled(0x14)) << "codes below 256 are characters";
  EXPECT_FALSE(Kovan_Input_IsKeyToggled(600));
}

}  // namespace
