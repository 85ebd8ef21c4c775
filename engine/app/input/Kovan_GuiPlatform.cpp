/*
 * Keeps one text entry in shared static state: begin stores the buffer and the frame number,
 * update passes the frame's characters to the line editor, and end resets everything. Beginning
 * again replaces the running entry.
 */
#include "engine/app/input/Kovan_GuiPlatform.h"

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/app/input/Kovan_InputText.h"
#include "engine/core/clock/Kovan_FrameClock.h"

namespace {

constexpr int32_t kEnter = 13;
constexpr uint32_t kFlagBit14 = 1u << 14;
constexpr uint32_t kFlagBit29 = 1u << 29;

struct TextEntry {
  char16_t* target = nullptr;
  int32_t capacity = 0;
  int32_t cursor = 0;
  bool active = false;
  uint32_t beganInFrame = 0;
};

TextEntry g_entry;

}  // namespace

// The buffer is kept by pointer, so it must outlive the entry. A null buffer or a negative length
// leaves a running entry untouched.
void Kovan_GuiPlatform_BeginTextEntry(char16_t* buffer, int32_t length) {
  if (buffer == nullptr || length < 0) return;
  g_entry.target = buffer;
  g_entry.active = true;
  g_entry.capacity = length + 1;
  g_entry.cursor = length + 1;
  g_entry.beganInFrame = Kovan_Time_GetClock().frameCount;
}

void Kovan_GuiPlatform_UpdateTextEntry() {
  if (!g_entry.active) return;
  Kovan_Input_UpdateText(g_entry.target, g_entry.capacity, &g_entry.cursor, nullptr,
                         Kovan_Platform_GetCharQueue(), Kovan_Platform_GetCharCount());
}

bool Kovan_GuiPlatform_IsTextEntryDone() {
  // The frame test keeps the Enter press that opened an entry from also finishing it.
  return g_entry.beganInFrame != Kovan_Time_GetClock().frameCount && Kovan_Input_WasKeyPressed(kEnter);
}

void Kovan_GuiPlatform_EndTextEntry() { g_entry = TextEntry{}; }

bool Kovan_GuiPlatform_IsTextEntryActive() { return g_entry.active; }

int32_t Kovan_GuiPlatform_GetTextEntryCursor() { return g_entry.cursor; }

bool Kovan_GuiPlatform_IsInputAllowed() { return true; }

bool Kovan_GuiPlatform_IsDrawAllowed() { return true; }

bool Kovan_GuiPlatform_TestMessageFlags(uint32_t flags, uint32_t state) {
  // With only one of the two bits in flags the answer is false, whatever state holds.
  const uint32_t both = kFlagBit14 | kFlagBit29;
  if ((flags & both) != both) return false;
  return (state & kFlagBit14) == 0;
}
