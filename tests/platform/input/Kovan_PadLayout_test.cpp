#include "platform/input/Kovan_PadLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(PadLayout, EachButtonSetsItsGamepadBit) {
  struct Row {
    Kovan_PadLayoutButton button;
    uint16_t bit;
  };
  const Row rows[] = {
      {Kovan_PadLayoutButton::A, kKovanXInputA},
      {Kovan_PadLayoutButton::B, kKovanXInputB},
      {Kovan_PadLayoutButton::X, kKovanXInputX},
      {Kovan_PadLayoutButton::Y, kKovanXInputY},
      {Kovan_PadLayoutButton::Back, kKovanXInputBack},
      {Kovan_PadLayoutButton::Guide, 0},
      {Kovan_PadLayoutButton::Start, kKovanXInputStart},
      {Kovan_PadLayoutButton::LeftStick, kKovanXInputLeftThumb},
      {Kovan_PadLayoutButton::RightStick, kKovanXInputRightThumb},
      {Kovan_PadLayoutButton::LeftShoulder, kKovanXInputLeftShoulder},
      {Kovan_PadLayoutButton::RightShoulder, kKovanXInputRightShoulder},
      {Kovan_PadLayoutButton::DpadUp, kKovanXInputDpadUp},
      {Kovan_PadLayoutButton::DpadDown, kKovanXInputDpadDown},
      {Kovan_PadLayoutButton::DpadLeft, kKovanXInputDpadLeft},
      {Kovan_PadLayoutButton::DpadRight, kKovanXInputDpadRight},
  };
  for (const Row& row : rows) {
    Kovan_XInput_Gamepad gamepad;
    gamepad.buttons = kKovanXInputA;  // another button held stays held
    Kovan_PadLayout_SetButton(&gamepad, row.button, true);
    EXPECT_EQ(gamepad.buttons, kKovanXInputA | row.bit) << static_cast<int>(row.button);
    Kovan_PadLayout_SetButton(&gamepad, row.button, false);
    EXPECT_EQ(gamepad.buttons, row.button == Kovan_PadLayoutButton::A ? 0 : kKovanXInputA);
  }
}

TEST(PadLayout, SticksTurnYUpwardsAndTriggersBecomeBytes) {
  struct Row {
    Kovan_PadLayoutAxis axis;
    int32_t reported;
    int32_t stored;
  };
  const Row rows[] = {
      {Kovan_PadLayoutAxis::LeftX, -32768, -32768},     {Kovan_PadLayoutAxis::LeftX, 32767, 32767},
      {Kovan_PadLayoutAxis::LeftY, -32768, 32767},      {Kovan_PadLayoutAxis::LeftY, 32767, -32767},
      {Kovan_PadLayoutAxis::LeftY, 0, 0},               {Kovan_PadLayoutAxis::RightX, 1200, 1200},
      {Kovan_PadLayoutAxis::RightY, 1200, -1200},       {Kovan_PadLayoutAxis::LeftTrigger, 0, 0},
      {Kovan_PadLayoutAxis::LeftTrigger, 32767, 255},   {Kovan_PadLayoutAxis::RightTrigger, 16384, 127},
      {Kovan_PadLayoutAxis::RightTrigger, -5, 0},
  };
  for (const Row& row : rows) {
    Kovan_XInput_Gamepad gamepad;
    Kovan_PadLayout_SetAxis(&gamepad, row.axis, row.reported);
    int32_t stored = 0;
    switch (row.axis) {
      case Kovan_PadLayoutAxis::LeftX: stored = gamepad.thumbLX; break;
      case Kovan_PadLayoutAxis::LeftY: stored = gamepad.thumbLY; break;
      case Kovan_PadLayoutAxis::RightX: stored = gamepad.thumbRX; break;
      case Kovan_PadLayoutAxis::RightY: stored = gamepad.thumbRY; break;
      case Kovan_PadLayoutAxis::LeftTrigger: stored = gamepad.leftTrigger; break;
      case Kovan_PadLayoutAxis::RightTrigger: stored = gamepad.rightTrigger; break;
      case Kovan_PadLayoutAxis::Count: break;
    }
    EXPECT_EQ(stored, row.stored) << static_cast<int>(row.axis) << " " << row.reported;
  }
}

}  // namespace
