/*
 * Connects the console's two key hooks to the input layer and the platform window. Pressed
 * navigation keys and typed characters are merged into one list of codes for the frame.
 */
#include "engine/app/console/Kovan_ConsoleInputLink.h"

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/input/Kovan_InputState.h"

namespace {

constexpr int32_t kNavigationKeys[] = {kKovanKeyPageUp, kKovanKeyPageDown, kKovanKeyEnd,    kKovanKeyHome,
                                       kKovanKeyLeft,   kKovanKeyUp,       kKovanKeyRight,  kKovanKeyDown,
                                       kKovanKeyDelete, kKovanKeyPadEnter};

int32_t ReadFrameKeys(int32_t* codes, int32_t capacity) {
  int32_t count = 0;
  for (const int32_t key : kNavigationKeys) {
    // Navigation keys are written first, so when the capacity runs out it is typed characters that
    // are dropped. Within a frame, the order between a navigation key and a character is not kept.
    if (count < capacity && Kovan_Input_WasKeyPressed(key)) codes[count++] = key;
  }
  const uint16_t* characters = Kovan_Platform_GetCharQueue();
  const int32_t typed = Kovan_Platform_GetCharCount();
  for (int32_t i = 0; i < typed && count < capacity; ++i) codes[count++] = characters[i];
  return count;
}

bool IsKeyDown(int32_t code) { return Kovan_Input_GetKey(code) != 0; }

}  // namespace

void Kovan_Console_LinkInput() {
  Kovan_ConsoleHooks& hooks = Kovan_Console_Hooks();
  hooks.readFrameKeys = ReadFrameKeys;
  hooks.isKeyDown = IsKeyDown;
}

void Kovan_Console_UnlinkInput() {
  Kovan_ConsoleHooks& hooks = Kovan_Console_Hooks();
  const Kovan_ConsoleHooks defaults = Kovan_Console_DefaultHooks();
  // Each hook is reset only while it still points here, so one that another module has installed
  // since is left in place.
  if (hooks.readFrameKeys == ReadFrameKeys) hooks.readFrameKeys = defaults.readFrameKeys;
  if (hooks.isKeyDown == IsKeyDown) hooks.isKeyDown = defaults.isKeyDown;
}
