#pragma once
// The mouse of the input layer: the system mouse device in exclusive or shared mode,
// its buffered movement, wheel and button events turned into key codes and axes, the
// five button codes (buttons 0 and 1 can be swapped) and the cursor rules (centred each
// frame, free for menus). Main thread only.

#include <cstdint>

inline constexpr int32_t kKovanInputMouseButtons = 5;
inline constexpr int32_t kKovanInputMouseBufferSize = 64;
// Mouse axes are counts per second divided by this.
inline constexpr float kKovanInputMouseAxisScale = 512.0f;

struct Kovan_InputMouse {
  // The record, in the order the frame fills it.
  float scaledVertical = 0.0f;
  float scaledHorizontal = 0.0f;
  float horizontalCounts = 0.0f;  // accumulated since the last frame
  float verticalCounts = 0.0f;
  // Settings.
  bool exclusive = true;
  bool exclusiveInForce = false;
  int32_t buttonCodes[kKovanInputMouseButtons] = {425, 426, 427, 428, 429};
  bool centreCursor = false;
  bool freeCursor = false;
  bool dropNextBatch = false;
  bool deviceExists = false;
};

const Kovan_InputMouse& Kovan_Input_GetMouse();

// Creates and acquires the system mouse in the mode in force; a failure leaves no mouse.
void Kovan_Input_InitMouse();
void Kovan_Input_ShutdownMouse();
// Puts every setting and the record back to its defaults (tests and restarts).
void Kovan_Input_ResetMouse();

// The frame's mouse axes from the counts of the last frame, and the window
// procedure's wheel delta as a pulse of 432 or 433.
void Kovan_Input_TakeMouseMovement();
// Reads the buffered events (only while the application is active): movement into the
// counts, wheel pulses, button presses (only while the mouse is usable) and releases.
void Kovan_Input_ReadMouse();

bool Kovan_Input_IsMouseUsable();
bool Kovan_Input_AreMouseButtonsSwapped();
// True while menus want the system cursor (the free-cursor flag).
bool Kovan_Input_IsCursorWanted();
void Kovan_Input_SetMouseExclusive(bool exclusive);
void Kovan_Input_SetCursorFree(bool free);
void Kovan_Input_SetCentreCursor(bool centre);
void Kovan_Input_SwapMouseButtons(bool swap);
// The window procedure's call on re-activation: the next batch of events is dropped.
void Kovan_Input_DropNextMouseBatch();
