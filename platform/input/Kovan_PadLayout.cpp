/*
 * Translates controller buttons and axes into fields of a gamepad record that the caller owns.
 * Each call changes one button bit or one axis and leaves the rest alone, so a full state builds
 * up over several calls; a null record is ignored.
 */
#include "platform/input/Kovan_PadLayout.h"

#include <algorithm>
#include <iterator>

namespace {

// Indexed by Kovan_PadLayoutButton, so the order must match the enum; the assertion below checks
// only the length. The 0 is Guide's place.
constexpr uint16_t kButtonBits[] = {
    kKovanXInputA,          kKovanXInputB,           kKovanXInputX,         kKovanXInputY,
    kKovanXInputBack,       0,                       kKovanXInputStart,     kKovanXInputLeftThumb,
    kKovanXInputRightThumb, kKovanXInputLeftShoulder, kKovanXInputRightShoulder, kKovanXInputDpadUp,
    kKovanXInputDpadDown,   kKovanXInputDpadLeft,    kKovanXInputDpadRight,
};
static_assert(std::size(kButtonBits) == static_cast<size_t>(Kovan_PadLayoutButton::Count));

int16_t Stick(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }
// Turning y over must not overflow: -32768 becomes the top of the range.
int16_t FlippedStick(int32_t value) { return Stick(-std::clamp(value, -32767, 32767)); }
// Negative input counts as released. 32767 gives 255 and 16384 gives 127, the fraction being
// dropped; the largest product, 8355585, fits in 32 bits.
uint8_t Trigger(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 32767) * 255 / 32767); }

}  // namespace

uint16_t Kovan_PadLayout_ButtonBit(Kovan_PadLayoutButton button) {
  const auto index = static_cast<size_t>(button);
  // Count and anything above it fall outside the table and give 0, which SetButton treats as
  // nothing to change.
  return index < std::size(kButtonBits) ? kButtonBits[index] : 0;
}

void Kovan_PadLayout_SetButton(Kovan_XInput_Gamepad* gamepad, Kovan_PadLayoutButton button, bool down) {
  const uint16_t bit = Kovan_PadLayout_ButtonBit(button);
  if (gamepad == nullptr || bit == 0) return;
  gamepad->buttons = static_cast<uint16_t>(down ? gamepad->buttons | bit : gamepad->buttons & ~bit);
}

void Kovan_PadLayout_SetAxis(Kovan_XInput_Gamepad* gamepad, Kovan_PadLayoutAxis axis, int32_t value) {
  if (gamepad == nullptr) return;
  switch (axis) {
    case Kovan_PadLayoutAxis::LeftX: gamepad->thumbLX = Stick(value); break;
    case Kovan_PadLayoutAxis::LeftY: gamepad->thumbLY = FlippedStick(value); break;
    case Kovan_PadLayoutAxis::RightX: gamepad->thumbRX = Stick(value); break;
    case Kovan_PadLayoutAxis::RightY: gamepad->thumbRY = FlippedStick(value); break;
    case Kovan_PadLayoutAxis::LeftTrigger: gamepad->leftTrigger = Trigger(value); break;
    case Kovan_PadLayoutAxis::RightTrigger: gamepad->rightTrigger = Trigger(value); break;
    case Kovan_PadLayoutAxis::Count: break;
  }
}
