#pragma once
// The pad-user slots of the input device model, standing in for the desktop's pad API:
// four users, each connected or not, with its gamepad state, its capabilities and the
// motor speeds last set (recorded for tests). Pads attached as XInput pads
// (Kovan_PlatformPads.h) take the first free user; tests drive a user's gamepad and can
// make it answer "busy" to motor changes a number of times.

#include <cstdint>

inline constexpr uint32_t kKovanXInputUsers = 4;
inline constexpr uint32_t kKovanXInputSuccess = 0;
inline constexpr uint32_t kKovanXInputBusy = 170;           // ERROR_BUSY
inline constexpr uint32_t kKovanXInputNotConnected = 1167;  // ERROR_DEVICE_NOT_CONNECTED
inline constexpr uint32_t kKovanXInputFlagGamepad = 0x1;

// Button bits of the gamepad word.
inline constexpr uint16_t kKovanXInputDpadUp = 0x0001;
inline constexpr uint16_t kKovanXInputDpadDown = 0x0002;
inline constexpr uint16_t kKovanXInputDpadLeft = 0x0004;
inline constexpr uint16_t kKovanXInputDpadRight = 0x0008;
inline constexpr uint16_t kKovanXInputStart = 0x0010;
inline constexpr uint16_t kKovanXInputBack = 0x0020;
inline constexpr uint16_t kKovanXInputLeftThumb = 0x0040;
inline constexpr uint16_t kKovanXInputRightThumb = 0x0080;
inline constexpr uint16_t kKovanXInputLeftShoulder = 0x0100;
inline constexpr uint16_t kKovanXInputRightShoulder = 0x0200;
inline constexpr uint16_t kKovanXInputA = 0x1000;
inline constexpr uint16_t kKovanXInputB = 0x2000;
inline constexpr uint16_t kKovanXInputX = 0x4000;
inline constexpr uint16_t kKovanXInputY = 0x8000;

struct Kovan_XInput_Gamepad {
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0;
  uint8_t rightTrigger = 0;
  int16_t thumbLX = 0;
  int16_t thumbLY = 0;
  int16_t thumbRX = 0;
  int16_t thumbRY = 0;
};

struct Kovan_XInput_State {
  uint32_t packetNumber = 0;
  Kovan_XInput_Gamepad gamepad;
};

struct Kovan_XInput_Vibration {
  uint16_t leftMotorSpeed = 0;
  uint16_t rightMotorSpeed = 0;
};

struct Kovan_XInput_Capabilities {
  uint8_t type = 0;
  uint8_t subType = 0;
  uint16_t flags = 0;
  Kovan_XInput_Gamepad gamepad;
  Kovan_XInput_Vibration vibration;  // non-zero speeds: the motors exist
};

// What tests check about one user.
struct Kovan_XInput_UserRecord {
  bool connected = false;
  Kovan_XInput_Vibration motors;  // the speeds last set
  int32_t setStateCalls = 0;
};

uint32_t Kovan_XInput_GetState(uint32_t user, Kovan_XInput_State* state);
uint32_t Kovan_XInput_GetCapabilities(uint32_t user, uint32_t flags, Kovan_XInput_Capabilities* capabilities);
uint32_t Kovan_XInput_SetState(uint32_t user, const Kovan_XInput_Vibration* vibration);
void Kovan_XInput_Enable(bool enable);
bool Kovan_XInput_IsEnabled();

// Test control. Connect answers the user taken, -1 when all four are in use.
int32_t Kovan_XInput_TestConnect(bool rumbleCapable);
void Kovan_XInput_TestDisconnect(uint32_t user);
void Kovan_XInput_TestSetGamepad(uint32_t user, const Kovan_XInput_Gamepad& gamepad);
// The next `answers` motor changes of the user answer busy and change nothing.
void Kovan_XInput_TestSetBusy(uint32_t user, int32_t answers);
Kovan_XInput_UserRecord Kovan_XInput_TestGetUser(uint32_t user);
void Kovan_XInput_TestReset();
