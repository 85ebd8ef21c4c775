#pragma once
// The system mouse of the input device model: a device with a cooperative level
// (exclusive or shared, recorded), an acquired state, a buffer of movement, wheel and
// button events in the extended mouse format, and the whole mouse state. Tests move it,
// press its buttons, make it lose its acquisition and make its creation fail.
//
// Events are buffered only while the device is acquired; when more arrive than the
// buffer holds, the oldest are dropped and the next read answers kKovanDIBufferOverflow.
// A lost device answers kKovanDIErrInputLost once, then kKovanDIErrNotAcquired until it
// is acquired again.

#include <cstdint>

#include "platform/window/Kovan_WindowSystem.h"

// Event offsets in the extended mouse state: X, Y, wheel, then one byte per button.
inline constexpr uint32_t kKovanMouseOffsetX = 0;
inline constexpr uint32_t kKovanMouseOffsetY = 4;
inline constexpr uint32_t kKovanMouseOffsetZ = 8;
inline constexpr uint32_t kKovanMouseOffsetButton0 = 12;
inline constexpr int kKovanMouseButtons = 8;

struct Kovan_DI_MouseEvent {
  uint32_t offset = 0;
  uint32_t data = 0;  // a movement as a signed value; a button with 0x80 while down
};

struct Kovan_DI_MouseState {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  uint8_t buttons[kKovanMouseButtons] = {};
};

// What tests check about the device.
struct Kovan_DI_MouseRecord {
  bool exists = false;
  bool acquired = false;
  uint32_t cooperativeFlags = 0;
  Kovan_Wnd_Handle window = nullptr;
  int32_t bufferSize = 0;
  bool notificationSet = false;
  int32_t acquireCount = 0;
};

bool Kovan_DI_CreateMouse();
void Kovan_DI_ReleaseMouse();
bool Kovan_DI_SetMouseCooperativeLevel(Kovan_Wnd_Handle window, uint32_t flags);
void Kovan_DI_SetMouseNotification(bool set);
bool Kovan_DI_SetMouseBufferSize(int32_t events);
bool Kovan_DI_AcquireMouse();
void Kovan_DI_UnacquireMouse();
// Moves up to *count buffered events into `events` and stores how many.
int32_t Kovan_DI_GetMouseData(Kovan_DI_MouseEvent* events, int32_t* count);
int32_t Kovan_DI_GetMouseState(Kovan_DI_MouseState* state);
const Kovan_DI_MouseRecord& Kovan_DI_GetMouseRecord();

// Test control.
void Kovan_DI_TestMoveMouse(int32_t dx, int32_t dy);
void Kovan_DI_TestTurnWheel(int32_t delta);
void Kovan_DI_TestSetMouseButton(int button, bool down);
void Kovan_DI_TestLoseMouse();
void Kovan_DI_TestFailMouseCreate(bool fail);
void Kovan_DI_TestResetMouse();
