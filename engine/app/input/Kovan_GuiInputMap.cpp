/*
 * Builds and owns the action maps for menu input, one per local player, and puts the current
 * player's map on the global stack when the GUI has it pushed. Creation builds the maps once and
 * then pushes, so a call made while nothing is pushed still leaves them ready for a later one.
 * Tables of key codes become pairs of pressed and held bindings, 15 channels apart. Destruction
 * undoes both steps, after which creation starts afresh.
 */
#include "engine/app/input/Kovan_GuiInputMap.h"

#include <new>

#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputPadList.h"
#include "engine/core/Kovan_Memory.h"

namespace {

constexpr int32_t kControls = 15;
constexpr int32_t kBackControl = 14;
constexpr int32_t kMouseButton0 = 425;
constexpr int32_t kHoldControlButtonOfType3 = 451;
constexpr int32_t kHoldControlButtonOfOthers = 459;
constexpr int32_t kPressControlButtonOf360 = 458;

// One key per control (0: none); the back control of the keyboard and of XInput pads
// has a second key.
using ControlKeys = int16_t[kControls];

// The index is the control number: entry 4, key 13, feeds channel 4 when pressed and channel 19
// while held.
constexpr ControlKeys kKeyboardKeys = {294, 296, 293, 295, 13, 302, 292, 366, 9, 364, 356, 358, 359, 361, 8};
constexpr int16_t kKeyboardSecondBackKey = 27;

// Pad layouts by column: type 3, types 4 and 5, and every other type.
enum PadColumn { kColumnPlayStation3, kColumn360, kColumnOther, kColumns };

// Rows must stay in PadColumn order, since the result of ColumnOfType is the index. In the 360
// row, controls 5 to 8 and 10 to 13 are 0 and get no key.
constexpr ControlKeys kPadKeys[kColumns] = {
    {455, 457, 458, 456, 465, 466, 464, 453, 451, 454, 461, 462, 459, 460, 463},
    {435, 436, 437, 438, 451, 0, 0, 0, 0, 457, 0, 0, 0, 0, 452},
    {435, 436, 437, 438, 453, 454, 452, 461, 459, 462, 457, 458, 455, 456, 451},
};
// The same code as kPressControlButtonOf360, so on an XInput pad button 458 feeds channels 14, 29
// and 30.
constexpr int16_t kXInputSecondBackKey = 458;

struct StickTap {
  int32_t channel;
  int32_t axis;
  int32_t mode;
  float threshold;
  float weight;
};

// Controls 0 to 3 have two rows each, channel n with mode 2 and channel n + 15 with mode 0, on the
// same axis and threshold.
constexpr StickTap kStickTaps[] = {
    {0, 4, 2, 0.5f, -1.0f}, {15, 4, 0, 0.5f, -1.0f}, {1, 4, 2, -0.5f, 1.0f}, {16, 4, 0, -0.5f, 1.0f},
    {2, 3, 2, -0.5f, 1.0f}, {17, 3, 0, -0.5f, 1.0f}, {3, 3, 2, 0.5f, -1.0f}, {18, 3, 0, 0.5f, -1.0f},
};

// maps and count are set up and cleared together; link is independent of them and survives
// destruction of the maps.
struct MenuMaps {
  Kovan_Input_ActionMap* maps = nullptr;
  int32_t count = 0;
  Kovan_GuiInputLink link;
};

MenuMaps g_menu;

bool IsMapPushed() { return g_menu.link.isMapPushed != nullptr && g_menu.link.isMapPushed(); }

int32_t CurrentPlayer() { return g_menu.link.currentPlayer != nullptr ? g_menu.link.currentPlayer() : 0; }

void AddPressedAndHeld(Kovan_Input_ActionMap& map, int32_t control, int32_t key) {
  map.AddKeyBinding(control, key, Kovan_Input_KeyBinding::kPressed, 1.0f);
  map.AddKeyBinding(control + kKovanGuiInputHeldOffset, key, Kovan_Input_KeyBinding::kHeld, 1.0f);
}

void AddControls(Kovan_Input_ActionMap& map, const ControlKeys& keys) {
  for (int32_t control = 0; control < kControls; ++control) {
    if (keys[control] != 0) AddPressedAndHeld(map, control, keys[control]);
  }
}

void AddKeyboardAndMouse(Kovan_Input_ActionMap& map) {
  AddControls(map, kKeyboardKeys);
  AddPressedAndHeld(map, kBackControl, kKeyboardSecondBackKey);
  // The wheel codes use the held trigger on the pressed channels 0 and 1 and have no row on
  // channels 15 and 16.
  map.AddKeyBinding(0, 432, Kovan_Input_KeyBinding::kHeld, 1.0f);  // wheel up
  map.AddKeyBinding(1, 433, Kovan_Input_KeyBinding::kHeld, 1.0f);  // wheel down
  map.AddKeyBinding(kKovanGuiInputMousePressed, kMouseButton0, Kovan_Input_KeyBinding::kPressed, 1.0f);
  map.AddKeyBinding(kKovanGuiInputMouseHeld, kMouseButton0, Kovan_Input_KeyBinding::kHeld, 1.0f);
}

PadColumn ColumnOfType(int32_t type) {
  switch (type) {
    case kKovanPadTypePlayStation3:
      return kColumnPlayStation3;
    case kKovanPadType360:
    case kKovanPadTypeXInput:
      return kColumn360;
    default:
      return kColumnOther;
  }
}

// Channel 30: a one-second hold, or a plain press on 360-style pads.
void AddPadControl(Kovan_Input_ActionMap& map, PadColumn column) {
  if (column == kColumn360) {
    map.AddKeyBinding(kKovanGuiInputPadControl, kPressControlButtonOf360, Kovan_Input_KeyBinding::kPressed,
                      1.0f);
    return;
  }
  const int32_t button =
      column == kColumnPlayStation3 ? kHoldControlButtonOfType3 : kHoldControlButtonOfOthers;
  map.AddHoldBinding(kKovanGuiInputPadControl, button, 1.0f, 1.0f, 0, 0);
}

void AddPad(Kovan_Input_ActionMap& map, int32_t type) {
  const PadColumn column = ColumnOfType(type);
  AddControls(map, kPadKeys[column]);
  if (type == kKovanPadTypeXInput) AddPressedAndHeld(map, kBackControl, kXInputSecondBackKey);
  AddPadControl(map, column);
  for (const StickTap& tap : kStickTaps) {
    map.AddMultiTapBinding(tap.channel, tap.axis, 1, tap.mode, 1.0f, 0.1f, tap.threshold, tap.weight);
  }
}

bool BuildMaps() {
  const int32_t count = Kovan_Platform_GetMaxLocalPlayers();
  // Raw storage in which each map is then constructed in place, so destruction has to run the
  // destructors itself before freeing. On failure maps stays null and the next creation tries
  // again.
  void* block = Kovan_AlignedAlloc16(sizeof(Kovan_Input_ActionMap) * static_cast<size_t>(count));
  if (block == nullptr) return false;
  g_menu.maps = static_cast<Kovan_Input_ActionMap*>(block);
  for (int32_t player = 0; player < count; ++player)
    new (&g_menu.maps[player]) Kovan_Input_ActionMap(kKovanGuiInputChannels);
  g_menu.count = count;
  Kovan_Input_ActionMap& first = g_menu.maps[0];
  // Only the map of player 0 gets bindings; a map for a further player would have channels but no
  // input.
  AddKeyboardAndMouse(first);
  if (Kovan_Input_GetPadCount() > 0) AddPad(first, Kovan_Input_GetPadType(0));
  return true;
}

}  // namespace

void Kovan_GuiInput_SetLink(const Kovan_GuiInputLink& link) { g_menu.link = link; }

void Kovan_GuiInput_CreateActionMap() {
  // Existing maps are kept as they are, so a pad listed later gets its rows only after a destroy
  // and a new create.
  if (g_menu.maps == nullptr && !BuildMaps()) return;
  if (!IsMapPushed()) return;
  Kovan_Input_ActionMap* map = Kovan_GuiInput_GetActionMap(CurrentPlayer());
  // A second push of the same map would outlive its removal at destruction.
  if (map != nullptr && !Kovan_Input_IsGlobalActionMap(map)) Kovan_Input_PushGlobalActionMap(map);
}

// Removal from the stack comes before destruction because the stack was given a pointer into this
// block. With no maps built, the call returns at once.
void Kovan_GuiInput_DestroyActionMap() {
  if (g_menu.maps == nullptr) return;
  // Every one of the maps leaves the global stack, whichever player is current now.
  for (int32_t player = 0; player < g_menu.count; ++player)
    Kovan_Input_RemoveGlobalActionMap(&g_menu.maps[player]);
  for (int32_t player = g_menu.count - 1; player >= 0; --player) g_menu.maps[player].~Kovan_Input_ActionMap();
  Kovan_AlignedFree16(g_menu.maps);
  g_menu.maps = nullptr;
  g_menu.count = 0;
}

Kovan_Input_ActionMap* Kovan_GuiInput_GetActionMap(int32_t player) {
  if (g_menu.maps == nullptr || player < 0 || player >= g_menu.count) return nullptr;
  return &g_menu.maps[player];
}

int32_t Kovan_Platform_GetMaxLocalPlayers() { return 1; }
