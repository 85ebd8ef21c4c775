#pragma once
// The standard game-controller layout (the one desktop controller libraries map every
// known pad onto: face buttons A, B, X, Y, then Back, Guide, Start, the stick clicks, the
// shoulders and the four d-pad directions; axes left x, left y, right x, right y and the
// two triggers) turned into the pad-user gamepad record that the input model reads.

#include <cstdint>

#include "platform/input/Kovan_PlatformXInput.h"

enum class Kovan_PadLayoutButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class Kovan_PadLayoutAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The gamepad word's bit for a button; 0 for one the record has no bit for (Guide).
uint16_t Kovan_PadLayout_ButtonBit(Kovan_PadLayoutButton button);
// Sets or clears the button's bit.
void Kovan_PadLayout_SetButton(Kovan_XInput_Gamepad* gamepad, Kovan_PadLayoutButton button, bool down);
// Stores an axis reported on -32768..32767 (sticks, y growing downwards) or 0..32767
// (triggers): sticks keep their range with y turned to grow upwards, triggers become
// 0..255.
void Kovan_PadLayout_SetAxis(Kovan_XInput_Gamepad* gamepad, Kovan_PadLayoutAxis axis, int32_t value);
