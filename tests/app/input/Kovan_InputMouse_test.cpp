// The mouse through the input device model: axes, wheel, buttons, modes and recovery.
#include "engine/app/input/Kovan_InputMouse.h"

#include "platform/input/Kovan_PlatformMouse.h"
#include "tests/app/input/Kovan_InputTestSupport.h"

namespace {

using InputMouseTest = InputTest;

// 64 counts at 50 frames a second are 3200 counts per second, and 3200 / 512 gives 6.25; -32
// counts give -3.125 in the same way. The sign of the movement is kept on both axes.
TEST_F(InputMouseTest, MovementShowsInTheNextFramesAxesAsCountsPerSecondOver512) {
  StartInput();
  Frame();
  Kovan_DI_TestMoveMouse(64, -32);
  Frame();  // events read into the counts
  // The axes lag one frame behind the read: the frame that collects the counts still shows 0, the
  // next one shows them, and the one after falls back to 0 because nothing new was collected.
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(kKovanInputAxisMouseX), 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(kKovanInputAxisMouseX), 64.0f * 50.0f / 512.0f);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(kKovanInputAxisMouseY), -32.0f * 50.0f / 512.0f);
  Frame();
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(kKovanInputAxisMouseX), 0.0f);
}

// A wheel turn has no release of its own, so the code must go up by itself after one frame. The
// sign picks the code: negative is down, positive is up.
TEST_F(InputMouseTest, WheelPulsesOneFrame) {
  StartInput();
  Kovan_DI_TestTurnWheel(-120);
  Frames(2);
  EXPECT_EQ(Kovan_Input_GetKey(kKovanInputWheelDown), 255);
  EXPECT_EQ(Kovan_Input_GetKey(kKovanInputWheelUp), 0);
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(kKovanInputWheelDown), 0);
  // This delta is already waiting when the frame starts, so one frame is enough, where the
  // device's event needed two. The frame also sets the delta back to 0; left standing, it would
  // pulse again.
  Kovan_Platform_GetWindowState().wheelDelta = 120.0f;  // from the window procedure
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(kKovanInputWheelUp), 255);
  EXPECT_EQ(Kovan_Platform_GetWindowState().wheelDelta, 0.0f);
}

TEST_F(InputMouseTest, ButtonOutsideTheWindowInSharedModePressesNothingButReleases) {
  // The mode is chosen before the start so that the device is opened with the shared flags.
  Kovan_Input_SetMouseExclusive(false);
  StartInput();
  EXPECT_EQ(Kovan_DI_GetMouseRecord().cooperativeFlags, kKovanDisclNonExclusive | kKovanDisclForeground);
  Kovan_DI_TestSetMouseButton(0, true);
  Frames(2);
  ASSERT_EQ(Kovan_Input_GetKey(425), 255);
  // Button 0 went down inside and comes up outside. If the cursor test dropped releases as well as
  // presses, code 425 would stay down for good.
  PutCursorInside(false);
  Kovan_DI_TestSetMouseButton(0, false);
  Kovan_DI_TestSetMouseButton(1, true);
  Frames(2);
  EXPECT_EQ(Kovan_Input_GetKey(425), 0) << "the release still counts";
  EXPECT_EQ(Kovan_Input_GetKey(426), 0) << "a click outside belongs to the desktop";
}

TEST_F(InputMouseTest, ExclusiveModeTakesClicksAnywhere) {
  StartInput();
  EXPECT_EQ(Kovan_DI_GetMouseRecord().cooperativeFlags, kKovanDisclExclusive | kKovanDisclForeground);
  PutCursorInside(false);
  EXPECT_TRUE(Kovan_Input_IsMouseUsable());
  Kovan_DI_TestSetMouseButton(1, true);
  Frames(2);
  EXPECT_EQ(Kovan_Input_GetKey(426), 255);
}

TEST_F(InputMouseTest, FreeCursorSwitchesToSharedModeAndBack) {
  StartInput();
  Kovan_Input_SetCursorFree(true);
  EXPECT_FALSE(Kovan_Input_GetMouse().exclusiveInForce);
  EXPECT_EQ(Kovan_DI_GetMouseRecord().cooperativeFlags, kKovanDisclNonExclusive | kKovanDisclForeground);
  // DirectInput accepts a new cooperative level only while the device is not acquired, so a switch
  // has to release the mouse and take it again.
  EXPECT_TRUE(Kovan_DI_GetMouseRecord().acquired);
  EXPECT_TRUE(Kovan_Input_IsCursorWanted());
  Kovan_Input_SetCursorFree(false);
  EXPECT_EQ(Kovan_DI_GetMouseRecord().cooperativeFlags, kKovanDisclExclusive | kKovanDisclForeground);
}

TEST_F(InputMouseTest, LostMouseIsAcquiredAgainOnTheNextRead) {
  StartInput();
  Kovan_DI_TestLoseMouse();
  // This frame gets the mouse back. The movement comes after it, so it needs the usual two frames,
  // one to read and one to show.
  Frame();
  EXPECT_TRUE(Kovan_DI_GetMouseRecord().acquired);
  Kovan_DI_TestMoveMouse(10, 0);
  Frames(2);
  EXPECT_GT(Kovan_Input_GetAxis(kKovanInputAxisMouseX), 0.0f);
}

TEST_F(InputMouseTest, ReactivationDropsTheNextBatch) {
  StartInput();
  // WM_ACTIVATEAPP with 1 means the application has come to the front. The press that follows
  // falls into the batch to be dropped, so code 425 stays up although the button is held.
  Kovan_Platform_WindowProc(Kovan_Platform_GetWindowHandle(0), win::WM_ACTIVATEAPP, 1, 0);
  Kovan_DI_TestSetMouseButton(0, true);
  Frames(2);
  EXPECT_EQ(Kovan_Input_GetKey(425), 0);
  // A fresh release and press in a later batch are read normally and end with the button down.
  Kovan_DI_TestSetMouseButton(0, false);
  Kovan_DI_TestSetMouseButton(0, true);
  Frames(2);
  EXPECT_EQ(Kovan_Input_GetKey(425), 255);
}

TEST_F(InputMouseTest, OverflowReadsTheWholeButtonState) {
  StartInput();
  Kovan_DI_TestSetMouseButton(2, true);
  // The press is queued first and more moves follow than the buffer holds, so no event for button
  // 2 is left to read. Only the device's current button state can still show code 427.
  for (int i = 0; i < kKovanInputMouseBufferSize + 10; ++i) Kovan_DI_TestMoveMouse(1, 0);
  Frames(2);
  EXPECT_EQ(Kovan_Input_GetKey(427), 255) << "the press fell out of the buffer";
}

TEST_F(InputMouseTest, SwappedButtonsExchangeTheirCodes) {
  StartInput();
  Kovan_DI_TestSetMouseButton(0, true);
  Frames(2);
  Kovan_Input_SwapMouseButtons(true);
  EXPECT_TRUE(Kovan_Input_AreMouseButtonsSwapped());
  Frame();
  EXPECT_EQ(Kovan_Input_GetKey(425), 0) << "swapping releases both codes";
  // The held button does not move over to its new code by itself; it takes a new press to show
  // button 0 as 426.
  Kovan_DI_TestSetMouseButton(0, false);
  Kovan_DI_TestSetMouseButton(0, true);
  Frames(2);
  EXPECT_EQ(Kovan_Input_GetKey(426), 255);
  EXPECT_EQ(Kovan_Input_GetKey(425), 0);
}

TEST_F(InputMouseTest, CentredCursorReturnsToTheClientCentre) {
  StartInput();
  Kovan_Input_SetCentreCursor(true);
  Frame();
  Kovan_Wnd_Rect client;
  Kovan_Platform_GetClientRectOnScreen(&client);
  int32_t x = 0;
  int32_t y = 0;
  Kovan_Wnd_GetCursorPos(&x, &y);
  // The rectangle is in screen coordinates, so its centre is half the sum of the edges, not half
  // the width.
  EXPECT_EQ(x, (client.left + client.right) / 2);
  EXPECT_EQ(y, (client.top + client.bottom) / 2);
}

TEST_F(InputMouseTest, FailedMouseLeavesTheAxesAtZero) {
  // The failure has to be set before the start, which is when the device is created.
  Kovan_DI_TestFailMouseCreate(true);
  StartInput();
  EXPECT_FALSE(Kovan_Input_GetMouse().deviceExists);
  Kovan_DI_TestMoveMouse(10, 10);
  Frames(2);
  EXPECT_FLOAT_EQ(Kovan_Input_GetAxis(kKovanInputAxisMouseX), 0.0f);
}

}  // namespace
