#pragma once
// The menu navigation map of the GUI: one action map of 35 channels per local player.
// Channels 0..14 are fifteen controls as pressed this frame, 15..29 the same controls
// as held, 30 a pad-only control, 31 and 32 mouse button 0 pressed and held; 33 and 34
// stay empty. The keyboard and mouse rows always, and one pad layout by the first
// listed controller's type. While the GUI has its map pushed, the current player's map
// sits on the global action-map stack.

#include <cstdint>

#include "engine/app/input/Kovan_InputActionMap.h"

inline constexpr uint32_t kKovanGuiInputChannels = 35;
inline constexpr int32_t kKovanGuiInputHeldOffset = 15;  // held channel = pressed channel + 15
inline constexpr int32_t kKovanGuiInputPadControl = 30;
inline constexpr int32_t kKovanGuiInputMousePressed = 31;
inline constexpr int32_t kKovanGuiInputMouseHeld = 32;

// What the map asks of the GUI, which installs it; without it the map counts as not
// pushed and the current player is 0.
struct Kovan_GuiInputLink {
  bool (*isMapPushed)() = nullptr;
  int32_t (*currentPlayer)() = nullptr;
};
void Kovan_GuiInput_SetLink(const Kovan_GuiInputLink& link);

// Builds the maps when they do not exist yet; then, when the GUI has its map pushed,
// puts the current player's map on the global stack (once).
void Kovan_GuiInput_CreateActionMap();
// Takes the current player's map off the global stack and destroys every map.
void Kovan_GuiInput_DestroyActionMap();
// Null before creation or for a player out of range.
Kovan_Input_ActionMap* Kovan_GuiInput_GetActionMap(int32_t player);

// 1 on this platform.
int32_t Kovan_Platform_GetMaxLocalPlayers();
