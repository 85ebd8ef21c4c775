/*
 * Tests chords against the input state's current frame; the held and pressed tests share one
 * modifier rule, while the conflict test compares two chords without reading input.
 */
#include "engine/app/console/Kovan_KeyChord.h"

#include <iterator>

#include "engine/app/input/Kovan_InputState.h"

namespace {

// The codes of either-side modifier keys (256 + the virtual key), in bit order.
constexpr int32_t kModifierCodes[] = {272, 273, 274};

// The XOR marks modifiers in the wrong state and the mask drops the unchecked ones: Ctrl held (2)
// against a chord with modifiers 0 and mask 2 leaves 2, so no match.
bool ModifiersMatch(const Kovan_KeyChord& chord) {
  return ((Kovan_KeyChord_HeldModifiers() ^ chord.modifiers) & chord.modifierMask) == 0;
}

}  // namespace

uint8_t Kovan_KeyChord_HeldModifiers() {
  uint8_t held = 0;
  for (size_t bit = 0; bit < std::size(kModifierCodes); ++bit) {
    if (Kovan_Input_GetKey(kModifierCodes[bit]) != 0) held |= static_cast<uint8_t>(1u << bit);
  }
  return held;
}

bool Kovan_KeyChord_IsHeld(const Kovan_KeyChord& chord) {
  return Kovan_Input_GetKey(chord.key) != 0 && ModifiersMatch(chord);
}

bool Kovan_KeyChord_WasPressed(const Kovan_KeyChord& chord) {
  return Kovan_Input_WasKeyPressed(chord.key) && ModifiersMatch(chord);
}

bool Kovan_KeyChord_Conflicts(const Kovan_KeyChord& first, const Kovan_KeyChord& second) {
  const uint8_t checkedByBoth = first.modifierMask & second.modifierMask;
  return first.key == second.key && ((first.modifiers ^ second.modifiers) & checkedByBoth) == 0;
}
