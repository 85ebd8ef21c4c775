#pragma once
// The device layer of the input state: starts and stops the device interface, the
// mouse and the pad list, and polls them once per frame into the key and axis tables.
// The keyboard is not read here: keys arrive as window messages. Main thread only.
//
//   Kovan_InputMouse.h     the mouse and the cursor rules
//   Kovan_InputPad.h       the active pad and its copy into the tables
//   Kovan_InputPadList.h   the attached controllers, their names and types
//   Kovan_InputRumble.h    rumble

#include <cstdint>

// Creates the device interface; on success sets up the mouse and enumerates the pads.
void Kovan_Input_InitDevices();
// Releases the mouse, resets the active pad, frees the pad list, releases the interface.
void Kovan_Input_ShutdownDevices();

// One frame, from Kovan_Input_BeginFrame: mouse axes and wheel, the key snapshot, the
// mouse's events (seen in the next frame), the cursor, then the active pad.
void Kovan_Input_Poll();

// The window procedure's call on activation changes.
void Kovan_Input_EnableXInput(bool enable);
// Codes from 256: whether the system key state of the virtual key (code - 256) is down
// or toggled; false for other codes.
bool Kovan_Input_IsKeyToggled(int32_t code);
