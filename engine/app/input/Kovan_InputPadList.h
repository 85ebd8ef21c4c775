#pragma once
// The list of attached game controllers, kept for the menus and for choosing default
// bindings: each entry's name, instance identifier, coarse pad type (from its product
// name) and whether it is an XInput pad. Entries are kept newest first, so index 0 is
// the controller enumerated last. Pads plugged in later appear only when the list is
// freed and enumerated again. Main thread only.

#include <cstdint>

#include "engine/core/text/Kovan_String.h"
#include "platform/input/Kovan_PlatformDirectInput.h"
#include "platform/input/Kovan_PlatformPads.h"

// The coarse pad types that the default bindings choose layouts by.
enum Kovan_PadType : int32_t {
  kKovanPadTypeOther = 0,
  kKovanPadTypeAdapter = 1,
  kKovanPadTypeGic = 2,
  kKovanPadTypePlayStation3 = 3,
  kKovanPadType360 = 4,
  kKovanPadTypeXInput = 5,
};

struct Kovan_InputPadInfo {
  Kovan_String name;
  Kovan_Guid instance;
  int32_t type = kKovanPadTypeOther;
  Kovan_DI_Device* device = nullptr;  // open only for the activity check
  bool isXInput = false;
  int32_t xinputUser = 0;
  Kovan_InputPadInfo* next = nullptr;
};

// The type of a product name, compared whole and without regard to case.
int32_t Kovan_Input_ClassifyPad(const char* productName);
// True when the plug-and-play device list marks the product (first word of its product
// identifier: (product id << 16) | vendor id) as an XInput pad.
bool Kovan_Input_IsXInputProduct(uint32_t productWord);

// Builds the list unless it exists.
void Kovan_Input_EnumeratePads();
void Kovan_Input_FreePads();

int32_t Kovan_Input_GetPadCount();
// "" for an index out of range.
const char* Kovan_Input_GetPadName(int32_t index);
// 0 for an index out of range.
int32_t Kovan_Input_GetPadType(int32_t index);
bool Kovan_Input_GetPadGuid(int32_t index, Kovan_Guid* out);
bool Kovan_Input_FindPadByName(const char* name, Kovan_Guid* out);

// Makes the listed controller the active pad (Kovan_InputPad.h). False when it is not
// listed or cannot be opened.
bool Kovan_Input_SelectPad(const Kovan_Guid& instance);

// The activity check of the controller menu: every listed device-input controller is
// opened; per entry, whether any of its first 16 buttons is down or its hat pressed.
void Kovan_Input_OpenAllPads();
void Kovan_Input_PollPadActivity();
// One byte per entry (list order); null before the first poll or without entries.
const uint8_t* Kovan_Input_GetPadActivity();
void Kovan_Input_CloseAllPads();
