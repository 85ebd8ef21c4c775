/*
 * Translates one desktop event at a time into the headless window system's terms. Focus, minimise,
 * restore, close and wheel events become posted messages, keys pass through the usage table to the
 * keyboard injector, and moves and resizes are handed on as new client geometry.
 */
#include "platform/window/Kovan_WindowDesktopEvents.h"

#include "platform/window/Kovan_WindowBackend.h"
#include "platform/window/Kovan_WindowConstants.h"
#include "platform/window/Kovan_WindowKeyboard.h"
#include "platform/window/Kovan_WindowMessages.h"
#include "platform/window/Kovan_WindowUsageKeys.h"

namespace {

constexpr int32_t kWheelDelta = 120;  // one notch

bool PostKey(Kovan_Wnd_Handle window, const Kovan_DesktopEvent& event, bool down) {
  Kovan_Wnd_UsageKey key;
  // An unknown usage is refused before any key state changes.
  if (!Kovan_Wnd_KeyOfUsage(event.usage, &key)) return false;
  return Kovan_Wnd_InjectScannedKey(window, key.virtualKey, key.scanCode, down, key.extended);
}

// Decodes one UTF-8 sequence at `text`; returns its length, 0 at the end or on a broken
// sequence (which ends the text: the rest cannot be trusted).
int DecodeUtf8(const unsigned char* text, uint32_t* codePoint) {
  const unsigned char lead = text[0];
  int length = 0;
  if (lead == 0) return 0;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) length = 2;
  else if ((lead & 0xF0) == 0xE0) length = 3;
  else if ((lead & 0xF8) == 0xF0) length = 4;
  else return 0;
  // The shift leaves a mask for the lead byte's payload: 0x1F for length 2, 0x0F for 3, 0x07 for
  // 4. Bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    // A terminating zero fails this test too, so a sequence cut short by it ends the text.
    if ((text[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (text[i] & 0x3F);
  }
  *codePoint = value;
  return length;
}

bool PostText(Kovan_Wnd_Handle window, const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t at = 0;
  while (at < sizeof(Kovan_DesktopEvent::text)) {
    uint32_t codePoint = 0;
    const int length = DecodeUtf8(bytes + at, &codePoint);
    if (length == 0) break;
    at += static_cast<size_t>(length);
    if (codePoint < 0x80) continue;
    if (codePoint >= 0x10000) {
      // A character above 0xFFFF needs two UTF-16 units, high surrogate first: U+1F600 has offset
      // 0xF600 and goes out as 0xD83D, then 0xDE00.
      const uint32_t offset = codePoint - 0x10000;
      Kovan_Wnd_PostMessage(window, win::WM_CHAR, 0xD800 + (offset >> 10), 1);
      Kovan_Wnd_PostMessage(window, win::WM_CHAR, 0xDC00 + (offset & 0x3FF), 1);
    } else {
      Kovan_Wnd_PostMessage(window, win::WM_CHAR, codePoint, 1);
    }
  }
  // True even if the text was empty, broken or all ASCII, so it does not tell whether a message
  // was posted.
  return true;
}

Kovan_Wnd_Rect ClientOnScreen(Kovan_Wnd_Handle window) {
  Kovan_Wnd_BackendView view;
  // The result is not checked here; the dispatcher below has already refused handles that are not
  // windows.
  Kovan_Wnd_GetBackendView(window, &view);
  return view.client;
}

}  // namespace

bool Kovan_Wnd_PostDesktopEvent(Kovan_Wnd_Handle window, const Kovan_DesktopEvent& event) {
  if (!Kovan_Wnd_IsWindow(window)) return false;
  switch (event.kind) {
    case Kovan_DesktopEventKind::FocusGained:
      return Kovan_Wnd_PostMessage(window, win::WM_ACTIVATEAPP, 1, 0);
    case Kovan_DesktopEventKind::FocusLost:
      return Kovan_Wnd_PostMessage(window, win::WM_ACTIVATEAPP, 0, 0);
    case Kovan_DesktopEventKind::Minimised:
      return Kovan_Wnd_PostMessage(window, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    case Kovan_DesktopEventKind::Restored:
      return Kovan_Wnd_PostMessage(window, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    case Kovan_DesktopEventKind::Moved: {
      // A move reports no size, so the current one is read back and passed along; a resize keeps
      // the position in the same way.
      const Kovan_Wnd_Rect client = ClientOnScreen(window);
      return Kovan_Wnd_ApplyDesktopGeometry(window, event.x, event.y, client.right - client.left,
                                            client.bottom - client.top);
    }
    case Kovan_DesktopEventKind::Resized: {
      const Kovan_Wnd_Rect client = ClientOnScreen(window);
      return Kovan_Wnd_ApplyDesktopGeometry(window, client.left, client.top, event.width, event.height);
    }
    case Kovan_DesktopEventKind::CloseRequested:
      return Kovan_Wnd_PostMessage(window, win::WM_CLOSE, 0, 0);
    case Kovan_DesktopEventKind::KeyDown:
      return PostKey(window, event, true);
    case Kovan_DesktopEventKind::KeyUp:
      return PostKey(window, event, false);
    case Kovan_DesktopEventKind::Text:
      return PostText(window, event.text);
    case Kovan_DesktopEventKind::MouseWheel:
      // The signed distance sits in the high 16 bits of wparam: one notch away from the user is
      // 120, giving 0x00780000, and one notch back is -120, giving 0xFF880000. The uint16_t cast
      // stops the sign from spreading into higher bits.
      return Kovan_Wnd_PostMessage(window, win::WM_MOUSEWHEEL,
                                   static_cast<uintptr_t>(static_cast<uint16_t>(event.y * kWheelDelta)) << 16,
                                   0);
  }
  return false;
}
