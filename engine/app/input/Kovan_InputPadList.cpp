#include "engine/app/input/Kovan_InputPadList.h"

#include <cstring>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputAlloc.h"
#include "engine/app/input/Kovan_InputPad.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Text.h"

namespace {

constexpr const char* kXInputPadName = "XInput XBOX 360 Pad";
constexpr const char* kWmiNamespace = "\\\\.\\root\\cimv2";
constexpr int32_t kWmiBatch = 20;
constexpr int32_t kActivityButtons = 16;

struct NamedType {
  const char* name;
  int32_t type;
};

// Tested in this order; names are matched whole, trailing blanks included.
constexpr NamedType kPadNames[] = {
    {"Dual PSX-USB Adaptor ", kKovanPadTypeAdapter},
    {"PS Vibration Feedback Converter ", kKovanPadTypeAdapter},
    {"USB Vibration Gamepad", kKovanPadTypeAdapter},
    {"USB Vibration Joystick", kKovanPadTypeAdapter},
    {"USB GAME PAD", kKovanPadTypeAdapter},
    {"USB Joystick     ", kKovanPadTypeAdapter},
    {"PSJOY (USB) Joystick", kKovanPadTypeAdapter},
    {"SmartJoy PLUS Adapter", kKovanPadTypeAdapter},
    {"4 axis 16 button joystick", kKovanPadTypeAdapter},
    {"PLAYSTATION(R)3 Controller", kKovanPadTypePlayStation3},
    {"GIC USB Joystick", kKovanPadTypeGic},
    {"GIC Psx Vibration feedback (USB) Joystick", kKovanPadTypeGic},
    {"XBOX 360 For Windows (Controller)", kKovanPadType360},
    {"Controller (XBOX 360 For Windows)", kKovanPadType360},
    {"Controller (Xbox 360 Wireless Receiver for Windows)", kKovanPadType360},
    {"XBCD XBox Gamepad", kKovanPadType360},
    {"XBCD XBox 360 Gamepad", kKovanPadType360},
    {kXInputPadName, kKovanPadTypeXInput},
};

struct PadList {
  Kovan_InputPadInfo* head = nullptr;
  int32_t count = 0;
  int32_t nextXInputUser = 0;
  uint8_t* activity = nullptr;
  int32_t activityCount = 0;
};

PadList g_list;

Kovan_InputPadInfo* EntryAt(int32_t index) {
  if (index < 0) return nullptr;
  Kovan_InputPadInfo* entry = g_list.head;
  for (; entry != nullptr && index > 0; --index) entry = entry->next;
  return entry;
}

Kovan_InputPadInfo* EntryOf(const Kovan_Guid& instance) {
  for (Kovan_InputPadInfo* entry = g_list.head; entry != nullptr; entry = entry->next) {
    if (entry->instance == instance) return entry;
  }
  return nullptr;
}

int32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Up to four hex digits after `tag`; false when the tag or any digit is missing.
bool ParseHexAfter(const char* text, const char* tag, uint32_t* out) {
  const char* found = std::strstr(text, tag);
  if (found == nullptr) return false;
  const char* digits = found + std::strlen(tag);
  uint32_t value = 0;
  int32_t count = 0;
  for (; count < 4 && HexDigit(digits[count]) >= 0; ++count) value = value * 16 + HexDigit(digits[count]);
  *out = value;
  return count > 0;
}

bool DeviceIdNamesProduct(const char* id, uint32_t productWord) {
  if (std::strstr(id, "IG_") == nullptr) return false;
  uint32_t vendor = 0;
  uint32_t product = 0;
  if (!ParseHexAfter(id, "VID_", &vendor) || !ParseHexAfter(id, "PID_", &product)) return false;
  return ((product << 16) | vendor) == productWord;
}

bool AddEntry(const Kovan_DI_DeviceInstance& device, void* /*context*/) {
  Kovan_InputPadInfo* entry = Kovan_Input_New<Kovan_InputPadInfo>();
  if (entry == nullptr) return true;  // this controller is left out; the others still count
  entry->instance = device.instance;
  entry->isXInput = Kovan_Input_IsXInputProduct(device.product.data1);
  if (entry->isXInput) entry->xinputUser = g_list.nextXInputUser++;
  entry->name.Init(entry->isXInput ? kXInputPadName : device.productName);
  entry->type = Kovan_Input_ClassifyPad(entry->name.TextOrEmpty());
  entry->next = g_list.head;
  g_list.head = entry;
  ++g_list.count;
  return true;
}

void FreeActivity() {
  Kovan_AlignedFree16(g_list.activity);
  g_list.activity = nullptr;
  g_list.activityCount = 0;
}

bool AnyButtonOrHat(const Kovan_DI_JoyState& state) {
  for (int32_t button = 0; button < kActivityButtons; ++button) {
    if ((state.buttons[button] & 0x80) != 0) return true;
  }
  uint8_t directions[4];
  Kovan_Input_HatToDirections(state.hats[0], directions);
  return directions[0] != 0 || directions[1] != 0 || directions[2] != 0 || directions[3] != 0;
}

}  // namespace

int32_t Kovan_Input_ClassifyPad(const char* productName) {
  if (productName == nullptr) return kKovanPadTypeOther;
  for (const NamedType& row : kPadNames) {
    if (Kovan_Text_CompareNoCase(productName, row.name) == 0) return row.type;
  }
  return kKovanPadTypeOther;
}

bool Kovan_Input_IsXInputProduct(uint32_t productWord) {
  const char* ids[kWmiBatch];
  for (int32_t first = 0;; first += kWmiBatch) {
    const int32_t count = Kovan_Wmi_ListPnpDeviceIds(kWmiNamespace, first, ids, kWmiBatch);
    for (int32_t i = 0; i < count; ++i) {
      if (DeviceIdNamesProduct(ids[i], productWord)) return true;
    }
    if (count < kWmiBatch) return false;
  }
}

void Kovan_Input_EnumeratePads() {
  if (g_list.head != nullptr) return;
  Kovan_DI_EnumGameControllers(AddEntry, nullptr);
}

void Kovan_Input_FreePads() {
  Kovan_Input_CloseAllPads();
  while (g_list.head != nullptr) {
    Kovan_InputPadInfo* next = g_list.head->next;
    Kovan_Input_Delete(g_list.head);
    g_list.head = next;
  }
  g_list.count = 0;
  g_list.nextXInputUser = 0;
}

int32_t Kovan_Input_GetPadCount() { return g_list.count; }

const char* Kovan_Input_GetPadName(int32_t index) {
  const Kovan_InputPadInfo* entry = EntryAt(index);
  return entry != nullptr ? entry->name.TextOrEmpty() : "";
}

int32_t Kovan_Input_GetPadType(int32_t index) {
  const Kovan_InputPadInfo* entry = EntryAt(index);
  return entry != nullptr ? entry->type : kKovanPadTypeOther;
}

bool Kovan_Input_GetPadGuid(int32_t index, Kovan_Guid* out) {
  const Kovan_InputPadInfo* entry = EntryAt(index);
  if (entry == nullptr || out == nullptr) return false;
  *out = entry->instance;
  return true;
}

bool Kovan_Input_FindPadByName(const char* name, Kovan_Guid* out) {
  if (name == nullptr) return false;
  for (const Kovan_InputPadInfo* entry = g_list.head; entry != nullptr; entry = entry->next) {
    if (std::strcmp(entry->name.TextOrEmpty(), name) != 0) continue;
    if (out != nullptr) *out = entry->instance;
    return true;
  }
  return false;
}

bool Kovan_Input_SelectPad(const Kovan_Guid& instance) {
  const Kovan_InputPadInfo* entry = EntryOf(instance);
  if (entry == nullptr) return false;
  if (!entry->isXInput) return Kovan_Input_OpenPadDevice(instance);
  Kovan_Input_UseXInputPad(entry->xinputUser);
  return true;
}

void Kovan_Input_OpenAllPads() {
  for (Kovan_InputPadInfo* entry = g_list.head; entry != nullptr; entry = entry->next) {
    if (entry->device != nullptr) continue;
    entry->device = Kovan_DI_CreateDevice(entry->instance);
    if (entry->device == nullptr) continue;
    if (!Kovan_DI_SetDeviceCooperativeLevel(entry->device, Kovan_Platform_GetWindowHandle(0),
                                            kKovanDisclExclusive | kKovanDisclForeground)) {
      Kovan_DI_ReleaseDevice(entry->device);
      entry->device = nullptr;
      continue;
    }
    Kovan_DI_AcquireDevice(entry->device);
  }
}

void Kovan_Input_PollPadActivity() {
  if (g_list.activityCount != g_list.count) {
    FreeActivity();
    if (g_list.count == 0) return;
    g_list.activity = static_cast<uint8_t*>(Kovan_AlignedAlloc16(static_cast<size_t>(g_list.count)));
    if (g_list.activity == nullptr) return;
    g_list.activityCount = g_list.count;
  }
  int32_t index = 0;
  for (Kovan_InputPadInfo* entry = g_list.head; entry != nullptr; entry = entry->next, ++index) {
    Kovan_DI_JoyState state;
    const bool read = entry->device != nullptr && Kovan_DI_PollDevice(entry->device) == kKovanDIOk &&
                      Kovan_DI_GetDeviceState(entry->device, &state) == kKovanDIOk;
    if (!read && entry->device != nullptr) Kovan_DI_AcquireDevice(entry->device);
    g_list.activity[index] = read && AnyButtonOrHat(state) ? 1 : 0;
  }
}

const uint8_t* Kovan_Input_GetPadActivity() { return g_list.activity; }

void Kovan_Input_CloseAllPads() {
  for (Kovan_InputPadInfo* entry = g_list.head; entry != nullptr; entry = entry->next) {
    Kovan_DI_ReleaseDevice(entry->device);
    entry->device = nullptr;
  }
  FreeActivity();
}
