/*
 * Keeps one process-wide text buffer behind an open flag and an owner handle. Emptying, storing
 * and reading need the clipboard open, while the format query works either way; closing keeps the
 * text for the next opener.
 */
#include "platform/window/Kovan_WindowClipboard.h"

#include <string>

#include "platform/window/Kovan_WindowConstants.h"

namespace {

struct Clipboard {
  bool open = false;
  Kovan_Wnd_Handle owner = nullptr;
  bool hasText = false;
  std::string text;
};

Clipboard& State() {
  static Clipboard clipboard;
  return clipboard;
}

}  // namespace

bool Kovan_Wnd_OpenClipboard(Kovan_Wnd_Handle owner) {
  Clipboard& clipboard = State();
  // The same owner may open again, but opens are not counted: one close ends them all.
  if (clipboard.open && clipboard.owner != owner) return false;
  clipboard.open = true;
  clipboard.owner = owner;
  return true;
}

bool Kovan_Wnd_CloseClipboard() {
  Clipboard& clipboard = State();
  const bool wasOpen = clipboard.open;
  clipboard.open = false;
  clipboard.owner = nullptr;
  return wasOpen;
}

bool Kovan_Wnd_EmptyClipboard() {
  Clipboard& clipboard = State();
  if (!clipboard.open) return false;
  clipboard.hasText = false;
  clipboard.text.clear();
  return true;
}

bool Kovan_Wnd_SetClipboardText(const char* text, uint32_t length) {
  Clipboard& clipboard = State();
  if (!clipboard.open || (text == nullptr && length > 0)) return false;
  // The explicit length lets zero bytes be stored, though a C-string reader stops at the first.
  // Null with length 0 stores an empty text that still counts as present.
  clipboard.text.assign(text != nullptr ? text : "", length);
  clipboard.hasText = true;
  return true;
}

bool Kovan_Wnd_IsClipboardFormatAvailable(uint32_t format) {
  return format == win::CF_TEXT && State().hasText;
}

const char* Kovan_Wnd_GetClipboardText() {
  const Clipboard& clipboard = State();
  return clipboard.open && clipboard.hasText ? clipboard.text.c_str() : nullptr;
}

void Kovan_Wnd_ResetClipboard() { State() = Clipboard{}; }
