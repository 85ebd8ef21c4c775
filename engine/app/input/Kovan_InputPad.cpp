/*
 * Polls one controller through XInput or DirectInput, brings it into a common record of axes,
 * buttons and hat, and writes that record to the input state. XInput readings are first kept in
 * their own fields and then converted to the record's layout, so the final copy treats both kinds
 * alike. With no pad or after a failed read the record is neutral, which lets go of whatever the
 * pad was holding. Opening, switching and resetting decide which source the next poll uses.
 */
#include "engine/app/input/Kovan_InputPad.h"

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputRumble.h"
#include "engine/app/input/Kovan_InputState.h"

namespace {

constexpr const char* kXInputPadName = "XInput XBOX 360 Pad";
constexpr int32_t kDeviceAxisRange = 1000;
constexpr int32_t kDeviceDeadZone = 300;
constexpr int32_t kThumbDeadZone = 7865;
constexpr float kThumbScale = 4.0155803e-5f;  // 1 / 24903
constexpr int32_t kProductNameSize = 260;
constexpr int32_t kFirstButtonControl = 8;
constexpr int32_t kFirstHatDirection = 42;
constexpr int32_t kHatDirections = 4;

Kovan_InputPad g_pad;

// The mode and user index are left alone, so polling continues for the same user and notices when
// the pad comes back.
void ClearXInputState() {
  g_pad.capabilities = Kovan_XInput_Capabilities{};
  for (float& thumb : g_pad.thumbs) thumb = 0.0f;
  g_pad.xinputButtons = 0;
  g_pad.leftTrigger = g_pad.rightTrigger = 0;
  g_pad.connected = false;
}

void SetNeutral() {
  for (float& axis : g_pad.axes) axis = 0.0f;
  for (uint8_t& button : g_pad.buttons) button = 0;
  g_pad.hat = kKovanPadHatNone;
}

void ReleaseDevice() {
  if (g_pad.device == nullptr) return;
  Kovan_Input_ReleaseRumbleEffect();  // the effect lives on the device
  Kovan_DI_ReleaseDevice(g_pad.device);
  g_pad.device = nullptr;
}

void ClearNames() {
  for (Kovan_String& name : g_pad.controlNames) name.Clear();
  g_pad.productName.Clear();
}

// The control an object of the device stands for, or -1.
int32_t ControlOfObject(const Kovan_DI_ObjectInstance& object) {
  switch (object.type) {
    case Kovan_DI_ObjectType::XAxis:
      return 0;
    case Kovan_DI_ObjectType::YAxis:
      return 1;
    case Kovan_DI_ObjectType::ZAxis:
      return 2;
    case Kovan_DI_ObjectType::RxAxis:
      return 3;
    case Kovan_DI_ObjectType::RyAxis:
      return 4;
    case Kovan_DI_ObjectType::RzAxis:
      return 5;
    case Kovan_DI_ObjectType::Slider:
      // Sliders 0 and 1 become controls 6 and 7; further ones have no control.
      return object.instance == 0 || object.instance == 1 ? 6 + object.instance : -1;
    case Kovan_DI_ObjectType::Button:
      // Names cover 32 buttons, button 5 being control 13, although polling reads only the first
      // 16.
      return object.instance >= 0 && object.instance < 32 ? kFirstButtonControl + object.instance : -1;
    case Kovan_DI_ObjectType::Pov:
      return object.instance == 0 ? kKovanPadControlHat : -1;
  }
  return -1;
}

bool IsAxisObject(Kovan_DI_ObjectType type) {
  return type != Kovan_DI_ObjectType::Button && type != Kovan_DI_ObjectType::Pov;
}

// Per object: the axis range, and the control name unless one is set already. False
// (stop) when the range is refused.
bool SetUpObject(const Kovan_DI_ObjectInstance& object, void* context) {
  bool* failed = static_cast<bool*>(context);
  if (IsAxisObject(object.type) &&
      !Kovan_DI_SetAxisRange(g_pad.device, object.id, -kDeviceAxisRange, kDeviceAxisRange)) {
    *failed = true;
    // The return value only stops the enumeration, so the refusal itself travels back through the
    // context flag.
    return false;
  }
  const int32_t control = ControlOfObject(object);
  // The first object to claim a control keeps the name. This depends on the names being empty
  // before a device is opened.
  if (control >= 0 && g_pad.controlNames[control].IsEmpty()) g_pad.controlNames[control].Assign(object.name);
  return true;
}

bool SetUpDevice() {
  // Level and axis ranges are set before the acquire at the end, because DirectInput refuses such
  // changes on an acquired device. Unlike the mouse, a pad that cannot be acquired counts as
  // failed.
  if (!Kovan_DI_SetDeviceCooperativeLevel(g_pad.device, Kovan_Platform_GetWindowHandle(0),
                                          kKovanDisclExclusive | kKovanDisclForeground)) {
    return false;
  }
  bool failed = false;
  if (!Kovan_DI_EnumDeviceObjects(g_pad.device, SetUpObject, &failed) || failed) return false;
  char name[kProductNameSize];
  if (!Kovan_DI_GetDeviceProductName(g_pad.device, name, kProductNameSize)) return false;
  g_pad.productName.Assign(name);
  return Kovan_DI_AcquireDevice(g_pad.device);
}

void PollDevice() {
  const int32_t polled = Kovan_DI_PollDevice(g_pad.device);
  Kovan_DI_JoyState state;
  // A lost device is not read at all. It is acquired again for a later frame, and this frame
  // reports neutral so that no stale button or stick value persists.
  if (polled == kKovanDIErrInputLost || polled == kKovanDIErrNotAcquired ||
      Kovan_DI_GetDeviceState(g_pad.device, &state) != kKovanDIOk) {
    Kovan_DI_AcquireDevice(g_pad.device);
    SetNeutral();
    return;
  }
  // Each device axis goes to the slot of the same role; the sliders feed the second stick.
  static constexpr int kSourceOfSlot[kKovanPadSlotCount] = {
      kKovanPadAxisX, kKovanPadSlider0, kKovanPadAxisY,  kKovanPadSlider1,
      kKovanPadAxisZ, kKovanPadAxisRx,  kKovanPadAxisRy, kKovanPadAxisRz};
  for (int slot = 0; slot < kKovanPadSlotCount; ++slot) {
    // The dead zone expects -1000..1000, the range SetUpObject gave each axis.
    g_pad.axes[slot] = Kovan_Input_DeadZoneDevice(state.axes[kSourceOfSlot[slot]]);
  }
  for (int button = 0; button < kKovanPadButtonCount; ++button) {
    g_pad.buttons[button] = (state.buttons[button] & 0x80) != 0 ? kKovanInputKeyDown : 0;
  }
  g_pad.hat = state.hats[0];
}

uint32_t HatOfDirectionPad(uint16_t buttons) {
  const bool up = (buttons & kKovanXInputDpadUp) != 0;
  const bool down = (buttons & kKovanXInputDpadDown) != 0;
  const bool left = (buttons & kKovanXInputDpadLeft) != 0;
  const bool right = (buttons & kKovanXInputDpadRight) != 0;
  // Diagonals are tested first, otherwise up with right would be reported as plain up. For
  // opposite directions the earlier test wins: left and right together give 9000.
  if (up && right) return 4500;
  if (down && right) return 13500;
  if (down && left) return 22500;
  if (up && left) return 31500;
  if (up) return 0;
  if (right) return 9000;
  if (down) return 18000;
  if (left) return 27000;
  // Zero already means up, so a centred pad needs a value of its own.
  return kKovanPadHatNone;
}

uint8_t ButtonLevel(uint16_t buttons, uint16_t bit) { return (buttons & bit) != 0 ? kKovanInputKeyDown : 0; }

void StoreXInputState(const Kovan_XInput_Gamepad& gamepad) {
  g_pad.thumbs[0] = Kovan_Input_DeadZoneThumb(gamepad.thumbLX);
  g_pad.thumbs[1] = Kovan_Input_DeadZoneThumb(gamepad.thumbLY);
  g_pad.thumbs[2] = Kovan_Input_DeadZoneThumb(gamepad.thumbRX);
  g_pad.thumbs[3] = Kovan_Input_DeadZoneThumb(gamepad.thumbRY);
  g_pad.xinputButtons = gamepad.buttons;
  g_pad.leftTrigger = gamepad.leftTrigger;
  g_pad.rightTrigger = gamepad.rightTrigger;
}

void CopyXInputToRecord() {
  // Clears what XInput does not fill: the Z and Rz slots and buttons 12 to 15.
  SetNeutral();
  g_pad.axes[kKovanPadSlotX] = g_pad.thumbs[0];
  // XInput's Y grows upward and the record's downward. CopyToInputState negates again, so a stick
  // pushed fully up goes from 1 to -1 and reaches axis 4 as 1.
  g_pad.axes[kKovanPadSlotY] = -g_pad.thumbs[1];
  // The right stick fills two pairs of slots, so it drives both the second-stick axes and the
  // further axes 24 and 25.
  g_pad.axes[kKovanPadSlotSecondX] = g_pad.axes[kKovanPadSlotRx] = g_pad.thumbs[2];
  g_pad.axes[kKovanPadSlotSecondY] = g_pad.axes[kKovanPadSlotRy] = -g_pad.thumbs[3];
  static constexpr uint16_t kButtonBits[10] = {kKovanXInputA,
                                               kKovanXInputB,
                                               kKovanXInputX,
                                               kKovanXInputY,
                                               kKovanXInputLeftShoulder,
                                               kKovanXInputRightShoulder,
                                               kKovanXInputBack,
                                               kKovanXInputStart,
                                               kKovanXInputLeftThumb,
                                               kKovanXInputRightThumb};
  for (int button = 0; button < 10; ++button)
    g_pad.buttons[button] = ButtonLevel(g_pad.xinputButtons, kButtonBits[button]);
  // Triggers keep their analogue level: a light pull of 40 is stored as 40, not 255.
  g_pad.buttons[10] = g_pad.leftTrigger;
  g_pad.buttons[11] = g_pad.rightTrigger;
  g_pad.hat = HatOfDirectionPad(g_pad.xinputButtons);
}

void PollXInput() {
  Kovan_XInput_State state;
  const uint32_t user = static_cast<uint32_t>(g_pad.xinputUser);
  if (Kovan_XInput_GetState(user, &state) != kKovanXInputSuccess) {
    ClearXInputState();
  } else {
    // Capabilities are fetched only on the change to connected, not every frame. A failed read
    // clears the flag, so a reconnected pad is queried afresh.
    if (!g_pad.connected) {
      ClearXInputState();
      Kovan_XInput_GetCapabilities(user, kKovanXInputFlagGamepad, &g_pad.capabilities);
      g_pad.connected = true;
    }
    StoreXInputState(state.gamepad);
  }
  // Runs after a failed read too: the cleared fields then produce a neutral record.
  CopyXInputToRecord();
}

void CopyToInputState() {
  Kovan_Input_SetAxis(kKovanInputAxisStickX, g_pad.axes[kKovanPadSlotX]);
  Kovan_Input_SetAxis(kKovanInputAxisStickY, -g_pad.axes[kKovanPadSlotY]);
  Kovan_Input_SetAxis(kKovanInputAxisSecondStickX, g_pad.axes[kKovanPadSlotSecondX]);
  Kovan_Input_SetAxis(kKovanInputAxisSecondStickY, -g_pad.axes[kKovanPadSlotSecondY]);
  // Relies on slots and axis codes both being consecutive: slot Ry is 6 and Z is 4, so it goes to
  // 23 + 6 - 4 = 25. These axes keep the record's sign.
  for (int slot = kKovanPadSlotZ; slot <= kKovanPadSlotRz; ++slot) {
    Kovan_Input_SetAxis(kKovanInputAxisPadZ + slot - kKovanPadSlotZ, g_pad.axes[slot]);
  }
  for (int button = 0; button < kKovanPadButtonCount; ++button) {
    // Levels are written every frame, pressed or not, so a release is simply a 0 replacing the old
    // level.
    Kovan_Input_SetKeyLevel(kKovanInputPadButton0 + button, g_pad.buttons[button]);
  }
  uint8_t directions[kHatDirections];
  Kovan_Input_HatToDirections(g_pad.hat, directions);
  for (int direction = 0; direction < kHatDirections; ++direction) {
    // The order up, down, left, right of the array has to match the order of the codes from 435.
    Kovan_Input_SetKeyLevel(kKovanInputPadUp + direction, directions[direction]);
  }
}

}  // namespace

const Kovan_InputPad& Kovan_Input_GetActivePad() { return g_pad; }

bool Kovan_Input_OpenPadDevice(const Kovan_Guid& instance) {
  // Overwriting the pointer would lose the open device, so the caller has to reset the pad first.
  if (g_pad.device != nullptr) return false;
  g_pad.device = Kovan_DI_CreateDevice(instance);
  if (g_pad.device == nullptr) return false;
  if (!SetUpDevice()) {
    ReleaseDevice();
    // Enumeration may have filled some names before the failure. Left in place, they would block
    // the names of the next pad opened.
    ClearNames();
    return false;
  }
  return true;
}

void Kovan_Input_UseXInputPad(int32_t user) {
  ReleaseDevice();
  ClearNames();
  // Clearing the connected flag makes the next poll fetch capabilities for the new user.
  ClearXInputState();
  g_pad.isXInput = true;
  g_pad.xinputUser = user;
  g_pad.productName.Assign(kXInputPadName);
}

void Kovan_Input_ResetPad() {
  g_pad.isXInput = false;
  ClearXInputState();
  g_pad.xinputUser = 0;
  // Must precede any later open, which refuses while a device is held.
  ReleaseDevice();
  ClearNames();
  SetNeutral();
}

void Kovan_Input_PollPad() {
  if (g_pad.isXInput) {
    PollXInput();
  } else if (g_pad.device != nullptr) {
    PollDevice();
  } else {
    SetNeutral();
  }
  CopyToInputState();
}

const char* Kovan_Input_GetPadControlName(int32_t index) {
  // The four directions share one hat object, so 42 to 45 all look up control 40. Index 41 belongs
  // to neither range and gives null.
  if (index >= kFirstHatDirection && index < kFirstHatDirection + kHatDirections) index = kKovanPadControlHat;
  if (index < 0 || index >= kKovanPadControlCount) return nullptr;
  return g_pad.controlNames[index].Text();
}

int32_t Kovan_Input_KeyToPadControl(int32_t code) {
  if (code >= kKovanInputPadButton0 && code < kKovanInputPadButton0 + kKovanPadButtonCount) {
    // Code 453 is the third button: 8 + 453 - 451 = 10.
    return kFirstButtonControl + code - kKovanInputPadButton0;
  }
  if (code >= kKovanInputPadUp && code <= kKovanInputPadRight)
    return kFirstHatDirection + code - kKovanInputPadUp;
  return -1;
}

int32_t Kovan_Input_AxisToPadControl(int32_t axis) {
  switch (axis) {
    case kKovanInputAxisStickX:
      return 0;
    case kKovanInputAxisStickY:
      return 1;
    case kKovanInputAxisSecondStickX:
      // The second stick maps to the slider controls because PollDevice feeds it from the sliders.
      return 6;
    case kKovanInputAxisSecondStickY:
      return 7;
    default:
      return axis >= kKovanInputAxisPadZ && axis < kKovanInputAxisPadZ + 4 ? 2 + axis - kKovanInputAxisPadZ
                                                                           : -1;
  }
}

bool Kovan_Input_IsPrimaryPad(int32_t index) { return index == 0; }

float Kovan_Input_DeadZoneDevice(int32_t value) {
  const float scale = static_cast<float>(kDeviceAxisRange - kDeviceDeadZone);
  // Subtracting the dead zone makes the output start near 0 at its edge instead of jumping: 650
  // gives (650 - 300) / 700 = 0.5, and 1000 gives 1.
  if (value > kDeviceDeadZone) return static_cast<float>(value - kDeviceDeadZone) / scale;
  if (value < -kDeviceDeadZone) return static_cast<float>(value + kDeviceDeadZone) / scale;
  return 0.0f;
}

float Kovan_Input_DeadZoneThumb(int32_t value) {
  // The offsets differ by one because the signed 16-bit range is uneven: 32767 - 7864 and -32768 +
  // 7865 both have size 24903, so each end scales to about 1 or -1.
  if (value >= kThumbDeadZone) return static_cast<float>(value - (kThumbDeadZone - 1)) * kThumbScale;
  if (value < -(kThumbDeadZone - 1)) return static_cast<float>(value + kThumbDeadZone) * kThumbScale;
  return 0.0f;
}

void Kovan_Input_HatToDirections(uint32_t hat, uint8_t out[4]) {
  for (int direction = 0; direction < kHatDirections; ++direction) out[direction] = 0;
  // The value for no direction, 0xFFFFFFFF, is above 36000 and leaves all four levels at 0.
  if (hat == 1 || hat > 36000) return;
  const auto level = [](bool down) { return down ? kKovanInputKeyDown : uint8_t{0}; };
  // Up spans the wrap at 0, hence the "or" where the others use a range. Ranges share their end
  // points, so 4500 sets both up and right, while 9000 sets right alone.
  out[0] = level(hat <= 4500 || hat >= 31500);
  out[1] = level(hat >= 13500 && hat <= 22500);
  out[2] = level(hat >= 22500 && hat <= 31500);
  out[3] = level(hat >= 4500 && hat <= 13500);
}
