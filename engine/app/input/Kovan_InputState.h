#pragma once
// The input state: one flat table of 535 key levels (keyboard keys, mouse buttons and
// wheel, pad buttons and directions) and one table of 39 axes, rebuilt once per frame.
// The window procedure presses, releases and pulses codes as messages arrive; the
// device layer (Kovan_InputDevices.h) is polled at the start of each frame and writes
// mouse, wheel and pad input. The previous frame's key table is kept for edge tests.
//
// A code is down in a frame when it was held at the snapshot or was pressed or pulsed
// since the last one, so a key pressed and released between two frames is seen for
// exactly one frame. Presses and releases are queued in order and each snapshot takes
// what its frame may show (Kovan_InputEdges.h): a key pressed twice between two frames
// is down, up, then down again, so no press is lost to the frame rate. Main thread only.

#include <cstdint>

inline constexpr int32_t kKovanInputKeyCount = 535;
inline constexpr int32_t kKovanInputHeldKeyCount = 434;  // codes that can be held
inline constexpr int32_t kKovanInputAxisCount = 39;
inline constexpr uint8_t kKovanInputKeyDown = 255;

// Key codes outside the keyboard.
inline constexpr int32_t kKovanInputMouseButton0 = 425;  // ..429 for buttons 0..4
inline constexpr int32_t kKovanInputWheelUp = 432;
inline constexpr int32_t kKovanInputWheelDown = 433;
inline constexpr int32_t kKovanInputPadUp = 435;
inline constexpr int32_t kKovanInputPadDown = 436;
inline constexpr int32_t kKovanInputPadLeft = 437;
inline constexpr int32_t kKovanInputPadRight = 438;
inline constexpr int32_t kKovanInputPadButton0 = 451;  // ..466 for buttons 0..15

// Axis indices.
inline constexpr int32_t kKovanInputAxisMouseX = 1;
inline constexpr int32_t kKovanInputAxisMouseY = 2;
inline constexpr int32_t kKovanInputAxisStickX = 3;
inline constexpr int32_t kKovanInputAxisStickY = 4;  // up positive
inline constexpr int32_t kKovanInputAxisSecondStickX = 5;
inline constexpr int32_t kKovanInputAxisSecondStickY = 6;
inline constexpr int32_t kKovanInputAxisPadZ = 23;  // 24 Rx, 25 Ry, 26 Rz

// Engine lists: Init clears the tables, starts the devices and connects the window
// procedure; Shutdown stops the devices and disconnects it.
void Kovan_Input_Init();
void Kovan_Input_Shutdown();
bool Kovan_Input_IsEnabled();

// Clears both key tables, the axes, the held flags and the latches (re-activation).
void Kovan_Input_ResetState();
// Once per frame: previous = current, current and axes cleared, devices polled.
void Kovan_Input_BeginFrame();

void Kovan_Input_PressKey(int32_t code);    // codes below 434
void Kovan_Input_ReleaseKey(int32_t code);  // codes below 434
void Kovan_Input_PulseKey(int32_t code);    // 1..534: down for one frame
void Kovan_Input_ClearKeys();
// Edges pushed out of the full queue and applied at once, since start-up; edges waiting.
uint32_t Kovan_Input_GetEdgeOverflowCount();
int32_t Kovan_Input_GetQueuedEdgeCount();

// The frame's levels; 0 for a code or axis out of range.
uint8_t Kovan_Input_GetKey(int32_t code);
uint8_t Kovan_Input_GetPreviousKey(int32_t code);
float Kovan_Input_GetAxis(int32_t axis);
// Down now and up in the previous frame.
bool Kovan_Input_WasKeyPressed(int32_t code);

// Cached once per frame.
bool Kovan_Input_AnyKeyDown();
bool Kovan_Input_AnyKeyPressed();
bool Kovan_Input_AnyAxisMoved();

// For the device layer: the key snapshot of the frame (held flags and latches into the
// current table, latches cleared) and direct writes of device levels and axes.
void Kovan_Input_TakeKeySnapshot();
void Kovan_Input_SetKeyLevel(int32_t code, uint8_t level);
void Kovan_Input_SetAxis(int32_t axis, float value);
