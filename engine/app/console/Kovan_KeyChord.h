#pragma once
// A key chord for the key bindings of tools: one key code of the input state with the
// modifiers (Shift, Ctrl, Alt) it demands. Only the modifiers in the mask are looked at,
// so a chord can require Ctrl up, require Ctrl down, or not care about Ctrl at all.

#include <cstdint>

// Modifier bits of a chord's required states and mask.
inline constexpr uint8_t kKovanKeyChordShift = 0x1;
inline constexpr uint8_t kKovanKeyChordCtrl = 0x2;
inline constexpr uint8_t kKovanKeyChordAlt = 0x4;

struct Kovan_KeyChord {
  int32_t key = 0;           // a key code of the input state
  uint8_t modifiers = 0;     // the required state (down = 1) of each modifier bit
  uint8_t modifierMask = 0;  // the modifiers that are checked
};

// The modifier bits held in the current frame.
uint8_t Kovan_KeyChord_HeldModifiers();
// The key is down and every masked modifier is in its required state.
bool Kovan_KeyChord_IsHeld(const Kovan_KeyChord& chord);
// As held, with the key newly down in this frame.
bool Kovan_KeyChord_WasPressed(const Kovan_KeyChord& chord);
// The two chords can fire together: the same key, and no modifier that both check is
// required down by one and up by the other.
bool Kovan_KeyChord_Conflicts(const Kovan_KeyChord& first, const Kovan_KeyChord& second);
