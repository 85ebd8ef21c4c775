#pragma once
// The active game pad: one controller at a time, read either through XInput (by user
// index) or as a device-input controller opened by its instance identifier. Each frame
// it is polled and copied into the input state: sticks into axes 3..6, further axes
// into 23..26, sixteen buttons into codes 451..466 and the hat or direction pad into
// 435..438. Main thread only.

#include <cstdint>

#include "engine/core/text/Kovan_String.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformPads.h"
#include "platform/input/Kovan_PlatformXInput.h"

inline constexpr int32_t kKovanPadControlCount = 41;  // 0..5 axes, 6..7 sliders, 8..39 buttons, 40 hat
inline constexpr int32_t kKovanPadControlHat = 40;
inline constexpr int32_t kKovanPadButtonCount = 16;
inline constexpr uint32_t kKovanPadHatNone = 0xFFFFFFFF;

// Where each of the pad's eight axis floats sits.
enum Kovan_PadAxisSlot {
  kKovanPadSlotX,
  kKovanPadSlotSecondX,
  kKovanPadSlotY,
  kKovanPadSlotSecondY,
  kKovanPadSlotZ,
  kKovanPadSlotRx,
  kKovanPadSlotRy,
  kKovanPadSlotRz,
  kKovanPadSlotCount
};

struct Kovan_InputPad {
  Kovan_String controlNames[kKovanPadControlCount];
  uint8_t buttons[kKovanPadButtonCount] = {};  // 0 or 255 (XInput triggers: their raw level)
  float axes[kKovanPadSlotCount] = {};         // -1..1, Y growing downward
  uint32_t hat = kKovanPadHatNone;             // hundredths of a degree
  Kovan_DI_Device* device = nullptr;
  Kovan_String productName;
  Kovan_XInput_Capabilities capabilities;
  bool isXInput = false;
  float thumbs[4] = {};  // left X, left Y, right X, right Y after the dead zone
  uint16_t xinputButtons = 0;
  int32_t xinputUser = 0;
  uint8_t leftTrigger = 0;
  uint8_t rightTrigger = 0;
  bool connected = false;
};

const Kovan_InputPad& Kovan_Input_GetActivePad();

// Opens a device-input controller as the active pad: exclusive and foreground, every
// axis on -1000..1000, the control names, the product name. False, and nothing open,
// when any step fails; false too when a device-input pad is already open (it is kept).
bool Kovan_Input_OpenPadDevice(const Kovan_Guid& instance);
// Makes the active pad the XInput pad of that user (any open device is released).
void Kovan_Input_UseXInputPad(int32_t user);
// Leaves XInput mode and releases the device; names and state cleared.
void Kovan_Input_ResetPad();

// Polls the active pad and copies it into the frame's axes and key levels.
void Kovan_Input_PollPad();

// Control name 0..40; 42..45 (the hat's four directions) give the hat's name; null for
// any other index or a name not set.
const char* Kovan_Input_GetPadControlName(int32_t index);
// 451..466 -> 8..23, 435..438 -> 42..45, else -1.
int32_t Kovan_Input_KeyToPadControl(int32_t code);
// 3 -> 0, 4 -> 1, 23 -> 2, 24 -> 3, 25 -> 4, 26 -> 5, 5 -> 6, 6 -> 7, else -1.
int32_t Kovan_Input_AxisToPadControl(int32_t axis);
bool Kovan_Input_IsPrimaryPad(int32_t index);

// The dead zones: device-input values -1000..1000 and XInput thumbstick values.
float Kovan_Input_DeadZoneDevice(int32_t value);
float Kovan_Input_DeadZoneThumb(int32_t value);
// The four direction levels (up, down, left, right: 0 or 255) of a hat value.
void Kovan_Input_HatToDirections(uint32_t hat, uint8_t out[4]);
