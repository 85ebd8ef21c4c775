/*
 * Keeps one state byte per virtual key in a process-wide table, which key injection updates before
 * it posts the matching message. Scan codes come from a fixed lookup and are packed with the key's
 * old and new state into the message's lparam. Character translation reads a state array passed in
 * by the caller instead, so it can work on a snapshot taken with Kovan_Wnd_GetKeyboardState.
 */
#include "platform/window/Kovan_WindowKeyboard.h"

#include <cstring>

#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowMessages.h"

namespace {

struct KeyboardState {
  uint8_t keys[kKovanKeyStateSize] = {};
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

bool IsDown(const uint8_t* state, uint8_t key) { return (state[key] & win::kKeyDownBit) != 0; }
bool IsToggled(const uint8_t* state, uint8_t key) { return (state[key] & win::kKeyToggledBit) != 0; }

// A key of the United States layout with its unshifted and shifted character and the
// control character that Ctrl gives (0 for none).
struct LayoutKey {
  uint8_t virtualKey;
  char plain;
  char shifted;
  char control;
};

constexpr LayoutKey kSymbolKeys[] = {
    {'0', '0', ')', 0},
    {'1', '1', '!', 0},
    {'2', '2', '@', 0},
    {'3', '3', '#', 0},
    {'4', '4', '$', 0},
    {'5', '5', '%', 0},
    {'6', '6', '^', 0},
    {'7', '7', '&', 0},
    {'8', '8', '*', 0},
    {'9', '9', '(', 0},
    {win::VK_OEM_1, ';', ':', 0},
    {win::VK_OEM_PLUS, '=', '+', 0},
    {win::VK_OEM_COMMA, ',', '<', 0},
    {win::VK_OEM_MINUS, '-', '_', 0x1F},
    {win::VK_OEM_PERIOD, '.', '>', 0},
    {win::VK_OEM_2, '/', '?', 0},
    {win::VK_OEM_3, '`', '~', 0},
    {win::VK_OEM_4, '[', '{', 0x1B},
    {win::VK_OEM_5, '\\', '|', 0x1C},
    {win::VK_OEM_6, ']', '}', 0x1D},
    {win::VK_OEM_7, '\'', '"', 0},
    {win::VK_SPACE, ' ', ' ', ' '},
    {win::VK_RETURN, '\r', '\r', '\n'},
    {win::VK_BACK, '\b', '\b', 0x7F},
    {win::VK_TAB, '\t', '\t', 0},
    {win::VK_ESCAPE, 0x1B, 0x1B, 0x1B},
    {win::VK_MULTIPLY, '*', '*', 0},
    {win::VK_ADD, '+', '+', 0},
    {win::VK_SUBTRACT, '-', '-', 0},
    {win::VK_DIVIDE, '/', '/', 0},
};

// Gives the character a key types under the given state, or 0 for none. Letters are computed,
// keypad digits and the decimal point depend on Num Lock, and other keys are looked up in
// kSymbolKeys.
char CharacterOf(uint8_t key, const uint8_t* state) {
  const bool shift = IsDown(state, win::VK_SHIFT);
  // Ctrl together with Alt does not count as control, so the key then gives its ordinary
  // character.
  const bool control = IsDown(state, win::VK_CONTROL) && !IsDown(state, win::VK_MENU);
  if (key >= 'A' && key <= 'Z') {
    // Ctrl+A gives 1 and Ctrl+Z gives 26.
    if (control) return static_cast<char>(key - 'A' + 1);
    // Shift and Caps Lock cancel each other out: with both on, the A key gives 'a'.
    const bool upper = shift != IsToggled(state, win::VK_CAPITAL);
    return static_cast<char>(upper ? key : key - 'A' + 'a');
  }
  if (key >= win::VK_NUMPAD0 && key <= win::VK_NUMPAD9) {
    // With Num Lock off the keypad digits type nothing; Shift plays no part in this branch.
    return IsToggled(state, win::VK_NUMLOCK) && !control ? static_cast<char>('0' + key - win::VK_NUMPAD0) : 0;
  }
  if (key == win::VK_DECIMAL) return IsToggled(state, win::VK_NUMLOCK) && !control ? '.' : 0;
  for (const LayoutKey& entry : kSymbolKeys) {
    if (entry.virtualKey != key) continue;
    // A 0 in this column means no character: Ctrl+1 gives none, while Ctrl+[ gives 0x1B.
    if (control) return entry.control;
    return shift ? entry.shifted : entry.plain;
  }
  return 0;
}

struct ScanCode {
  uint8_t virtualKey;
  uint8_t scanCode;
};

// Searched by virtual key only. Scan codes repeat, as with keypad 7 (0x67) and Home, both 0x47, so
// a scan code alone does not identify a key; the extended flag of the message exists for that.
constexpr ScanCode kScanCodes[] = {
    {win::VK_ESCAPE, 0x01},
    {'1', 0x02},
    {'2', 0x03},
    {'3', 0x04},
    {'4', 0x05},
    {'5', 0x06},
    {'6', 0x07},
    {'7', 0x08},
    {'8', 0x09},
    {'9', 0x0A},
    {'0', 0x0B},
    {win::VK_OEM_MINUS, 0x0C},
    {win::VK_OEM_PLUS, 0x0D},
    {win::VK_BACK, 0x0E},
    {win::VK_TAB, 0x0F},
    {'Q', 0x10},
    {'W', 0x11},
    {'E', 0x12},
    {'R', 0x13},
    {'T', 0x14},
    {'Y', 0x15},
    {'U', 0x16},
    {'I', 0x17},
    {'O', 0x18},
    {'P', 0x19},
    {win::VK_OEM_4, 0x1A},
    {win::VK_OEM_6, 0x1B},
    {win::VK_RETURN, 0x1C},
    {win::VK_CONTROL, 0x1D},
    {'A', 0x1E},
    {'S', 0x1F},
    {'D', 0x20},
    {'F', 0x21},
    {'G', 0x22},
    {'H', 0x23},
    {'J', 0x24},
    {'K', 0x25},
    {'L', 0x26},
    {win::VK_OEM_1, 0x27},
    {win::VK_OEM_7, 0x28},
    {win::VK_OEM_3, 0x29},
    {win::VK_SHIFT, 0x2A},
    {win::VK_OEM_5, 0x2B},
    {'Z', 0x2C},
    {'X', 0x2D},
    {'C', 0x2E},
    {'V', 0x2F},
    {'B', 0x30},
    {'N', 0x31},
    {'M', 0x32},
    {win::VK_OEM_COMMA, 0x33},
    {win::VK_OEM_PERIOD, 0x34},
    {win::VK_OEM_2, 0x35},
    {win::VK_MULTIPLY, 0x37},
    {win::VK_MENU, 0x38},
    {win::VK_SPACE, 0x39},
    {win::VK_CAPITAL, 0x3A},
    {win::VK_NUMLOCK, 0x45},
    {win::VK_SCROLL, 0x46},
    {0x67, 0x47},
    {0x68, 0x48},
    {0x69, 0x49},
    {win::VK_SUBTRACT, 0x4A},
    {0x64, 0x4B},
    {0x65, 0x4C},
    {0x66, 0x4D},
    {win::VK_ADD, 0x4E},
    {0x61, 0x4F},
    {0x62, 0x50},
    {0x63, 0x51},
    {0x60, 0x52},
    {win::VK_DECIMAL, 0x53},
    {win::VK_HOME, 0x47},
    {win::VK_UP, 0x48},
    {win::VK_PRIOR, 0x49},
    {win::VK_LEFT, 0x4B},
    {win::VK_RIGHT, 0x4D},
    {win::VK_END, 0x4F},
    {win::VK_DOWN, 0x50},
    {win::VK_NEXT, 0x51},
    {win::VK_INSERT, 0x52},
    {win::VK_DELETE, 0x53},
    {win::VK_DIVIDE, 0x35},
};

}  // namespace

int Kovan_Wnd_ToAscii(uint32_t virtualKey, uint32_t, const uint8_t keyState[kKovanKeyStateSize],
                      uint16_t* outCharacter, uint32_t) {
  if (keyState == nullptr || virtualKey >= kKovanKeyStateSize) return 0;
  const char character = CharacterOf(static_cast<uint8_t>(virtualKey), keyState);
  if (character == 0) return 0;
  // A null outCharacter is allowed for callers that only want to know whether the key gives a
  // character.
  if (outCharacter != nullptr) *outCharacter = static_cast<uint8_t>(character);
  return 1;
}

uint32_t Kovan_Wnd_ScanCodeOf(uint8_t virtualKey) {
  // F1 to F10 have consecutive scan codes, so they are computed: F10 gives 0x3B + 9 = 0x44. A key
  // found neither here nor in the table gives 0.
  if (virtualKey >= win::VK_F1 && virtualKey < win::VK_F1 + 10) return 0x3B + (virtualKey - win::VK_F1);
  for (const ScanCode& entry : kScanCodes) {
    if (entry.virtualKey == virtualKey) return entry.scanCode;
  }
  return 0;
}

void Kovan_Wnd_GetKeyboardState(uint8_t outState[kKovanKeyStateSize]) {
  std::memcpy(outState, State().keys, kKovanKeyStateSize);
}

// Replaces the whole table without posting messages; later injections judge presses and repeats
// against these bytes.
void Kovan_Wnd_SetKeyboardState(const uint8_t state[kKovanKeyStateSize]) {
  std::memcpy(State().keys, state, kKovanKeyStateSize);
}

int16_t Kovan_Wnd_GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey >= kKovanKeyStateSize) return 0;
  const uint8_t bits = State().keys[virtualKey];
  int16_t result = 0;
  // 0x8000 is the sign bit of the 16-bit result, so a key that is down reads as negative.
  if ((bits & win::kKeyDownBit) != 0) result = static_cast<int16_t>(0x8000);
  if ((bits & win::kKeyToggledBit) != 0) result = static_cast<int16_t>(result | 1);
  return result;
}

void Kovan_Wnd_ResetKeyboard() { State() = KeyboardState{}; }

intptr_t Kovan_Wnd_KeyMessageLParam(uint8_t virtualKey, bool extended, bool altDown, bool wasDown,
                                    bool releasing) {
  return Kovan_Wnd_ScannedKeyMessageLParam(Kovan_Wnd_ScanCodeOf(virtualKey), extended, altDown, wasDown,
                                           releasing);
}

// Packs the key's details into one value. For the A key, scan code 0x1E, a first press without Alt
// gives 0x001E0001; its release, with wasDown and releasing both set, gives 0xC01E0001 in the low
// 32 bits.
intptr_t Kovan_Wnd_ScannedKeyMessageLParam(uint32_t scanCode, bool extended, bool altDown, bool wasDown,
                                           bool releasing) {
  intptr_t lparam = 1;  // repeat count
  // The mask keeps a larger scan code from running into the flag bits, which start at bit 24.
  lparam |= static_cast<intptr_t>(scanCode & 0xFF) << win::kKeyScanCodeShift;
  if (extended) lparam |= win::kKeyExtendedBit;
  if (altDown) lparam |= win::kKeyAltContextBit;
  if (wasDown) lparam |= win::kKeyPreviousStateBit;
  if (releasing) lparam |= win::kKeyTransitionBit;
  return lparam;
}

// For callers without a scan code of their own. A key that has none is still injected, with scan
// code 0.
bool Kovan_Wnd_InjectKey(Kovan_Wnd_Handle window, uint8_t virtualKey, bool down, bool extended) {
  return Kovan_Wnd_InjectScannedKey(window, virtualKey, Kovan_Wnd_ScanCodeOf(virtualKey), down, extended);
}

bool Kovan_Wnd_InjectScannedKey(Kovan_Wnd_Handle window, uint8_t virtualKey, uint32_t scanCode, bool down,
                                bool extended) {
  uint8_t* keys = State().keys;
  // Read before the table changes, because it decides both the toggle below and the previous-state
  // bit of the message.
  const bool wasDown = IsDown(keys, virtualKey);
  // Alt's own press counts as Alt held, and so does its release, since its down bit is still set
  // here. Both therefore go out as WM_SYS messages.
  const bool altHeld = IsDown(keys, win::VK_MENU) || (virtualKey == win::VK_MENU && down);
  if (down) {
    // Only the first press flips the toggle bit. Repeats while the key is held leave it alone,
    // otherwise holding Caps Lock would switch it back and forth.
    if (!wasDown) keys[virtualKey] ^= win::kKeyToggledBit;
    keys[virtualKey] |= win::kKeyDownBit;
  } else {
    // Only the down bit is cleared; the toggle has to survive the release.
    keys[virtualKey] &= static_cast<uint8_t>(~win::kKeyDownBit);
  }
  uint32_t message = down ? win::WM_KEYDOWN : win::WM_KEYUP;
  if (altHeld) message = down ? win::WM_SYSKEYDOWN : win::WM_SYSKEYUP;
  // A release reports the key as previously down even if the table did not have it so. The table
  // change stands whatever the post returns.
  return Kovan_Wnd_PostMessage(
      window, message, virtualKey,
      Kovan_Wnd_ScannedKeyMessageLParam(scanCode, extended, altHeld, wasDown || !down, !down));
}
