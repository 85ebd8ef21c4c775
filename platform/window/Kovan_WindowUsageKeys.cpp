/*
 * Turns the usage number of a physical key into the virtual key, set-1 scan code and extended flag
 * that key messages are built from. Kovan_Wnd_KeyOfUsage computes the keys that lie in four
 * unbroken ranges and searches a constant table for the others. The ranges and the table do not
 * overlap, so the order of the checks does not affect the result. There is no mutable state.
 */
#include "platform/window/Kovan_WindowUsageKeys.h"

#include "platform/window/Kovan_WindowConstants.h"

namespace {

// One listed key. The extended flag matters where two keys share a scan code, such as Pause and
// Num Lock with 0x45.
struct UsageRow {
  uint32_t usage;
  uint8_t virtualKey;
  uint8_t scanCode;
  bool extended;
};

// Letters, digits and function keys run in order in both numberings and are computed;
// the rest is listed.
constexpr uint32_t kUsageA = 0x04;
// Both ends of each range are inclusive. A to Z spans 26 usages, which must match the length of
// the letter scan code table.
constexpr uint32_t kUsageZ = 0x1D;
constexpr uint32_t kUsage1 = 0x1E;
// Zero follows 9 in usage order, so it ends the digit range.
constexpr uint32_t kUsage0 = 0x27;
constexpr uint32_t kUsageF1 = 0x3A;
constexpr uint32_t kUsageF12 = 0x45;
constexpr uint32_t kUsageKeypad1 = 0x59;
constexpr uint32_t kUsageKeypad9 = 0x61;

// Set-1 scan codes of A..Z, in letter order.
constexpr uint8_t kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Keypad 1..9.
constexpr uint8_t kKeypadScanCodes[9] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// Usages must be unique here, since the search stops at the first match. Virtual keys may repeat:
// both Enter keys give VK_RETURN with 0x1C and differ only in the extended flag.
constexpr UsageRow kRows[] = {
    {0x28, win::VK_RETURN, 0x1C, false},
    {0x29, win::VK_ESCAPE, 0x01, false},
    {0x2A, win::VK_BACK, 0x0E, false},
    {0x2B, win::VK_TAB, 0x0F, false},
    {0x2C, win::VK_SPACE, 0x39, false},
    {0x2D, win::VK_OEM_MINUS, 0x0C, false},
    {0x2E, win::VK_OEM_PLUS, 0x0D, false},
    {0x2F, win::VK_OEM_4, 0x1A, false},
    {0x30, win::VK_OEM_6, 0x1B, false},
    {0x31, win::VK_OEM_5, 0x2B, false},
    {0x32, win::VK_OEM_5, 0x2B, false},  // the non-US '#' key sits where '\' is
    {0x33, win::VK_OEM_1, 0x27, false},
    {0x34, win::VK_OEM_7, 0x28, false},
    {0x35, win::VK_OEM_3, 0x29, false},
    {0x36, win::VK_OEM_COMMA, 0x33, false},
    {0x37, win::VK_OEM_PERIOD, 0x34, false},
    {0x38, win::VK_OEM_2, 0x35, false},
    {0x39, win::VK_CAPITAL, 0x3A, false},
    {0x46, win::VK_SNAPSHOT, 0x37, true},
    {0x47, win::VK_SCROLL, 0x46, false},
    {0x48, win::VK_PAUSE, 0x45, false},
    {0x49, win::VK_INSERT, 0x52, true},
    {0x4A, win::VK_HOME, 0x47, true},
    {0x4B, win::VK_PRIOR, 0x49, true},
    {0x4C, win::VK_DELETE, 0x53, true},
    {0x4D, win::VK_END, 0x4F, true},
    {0x4E, win::VK_NEXT, 0x51, true},
    {0x4F, win::VK_RIGHT, 0x4D, true},
    {0x50, win::VK_LEFT, 0x4B, true},
    {0x51, win::VK_DOWN, 0x50, true},
    {0x52, win::VK_UP, 0x48, true},
    {0x53, win::VK_NUMLOCK, 0x45, true},
    {0x54, win::VK_DIVIDE, 0x35, true},
    {0x55, win::VK_MULTIPLY, 0x37, false},
    {0x56, win::VK_SUBTRACT, 0x4A, false},
    {0x57, win::VK_ADD, 0x4E, false},
    {0x58, win::VK_RETURN, 0x1C, true},  // keypad Enter
    {0x62, win::VK_NUMPAD0, 0x52, false},
    {0x63, win::VK_DECIMAL, 0x53, false},
    {0x64, win::VK_OEM_102, 0x56, false},
    {0x65, win::VK_APPS, 0x5D, true},
    {0xE0, win::VK_CONTROL, 0x1D, false},
    {0xE1, win::VK_SHIFT, 0x2A, false},
    {0xE2, win::VK_MENU, 0x38, false},
    {0xE3, win::VK_LWIN, 0x5B, true},
    {0xE4, win::VK_CONTROL, 0x1D, true},
    {0xE5, win::VK_SHIFT, 0x36, false},  // right Shift: told apart by its scan code alone
    {0xE6, win::VK_MENU, 0x38, true},
    {0xE7, win::VK_RWIN, 0x5C, true},
};

// `index` counts from 0 for F1. The scan codes run on from 0x3B to 0x44 for F1 to F10, then jump:
// F11 is 0x57 and F12 is 0x58.
uint8_t FunctionKeyScanCode(uint32_t index) {
  return index < 10 ? static_cast<uint8_t>(0x3B + index) : static_cast<uint8_t>(0x57 + (index - 10));
}

}  // namespace

// On false, `out` is left untouched, so a caller must check the result before reading it.
bool Kovan_Wnd_KeyOfUsage(uint32_t usage, Kovan_Wnd_UsageKey* out) {
  if (out == nullptr) return false;
  // Usage 0x06 has offset 2, which gives 'C' and scan code 0x2E.
  if (usage >= kUsageA && usage <= kUsageZ) {
    *out = {static_cast<uint8_t>('A' + (usage - kUsageA)), kLetterScanCodes[usage - kUsageA], false};
    return true;
  }
  // The scan codes follow the same order as the usages: 0x1E gives '1' with 0x02, and 0x27 has
  // index 9 and gives '0' with 0x0B.
  if (usage >= kUsage1 && usage <= kUsage0) {
    const uint32_t index = usage - kUsage1;  // 1..9, then 0
    *out = {static_cast<uint8_t>(index == 9 ? '0' : '1' + index), 0x02 + index, false};
    return true;
  }
  if (usage >= kUsageF1 && usage <= kUsageF12) {
    const uint32_t index = usage - kUsageF1;
    *out = {static_cast<uint8_t>(win::VK_F1 + index), FunctionKeyScanCode(index), false};
    return true;
  }
  if (usage >= kUsageKeypad1 && usage <= kUsageKeypad9) {
    // The index is 0 for keypad 1, hence the extra 1 on VK_NUMPAD0. Usage 0x5D has index 4 and
    // gives keypad 5 with scan code 0x4C.
    const uint32_t index = usage - kUsageKeypad1;
    *out = {static_cast<uint8_t>(win::VK_NUMPAD0 + 1 + index), kKeypadScanCodes[index], false};
    return true;
  }
  for (const UsageRow& row : kRows) {
    if (row.usage == usage) {
      *out = {row.virtualKey, row.scanCode, row.extended};
      return true;
    }
  }
  return false;
}
