#include "engine/app/input/Kovan_InputText.h"

#include <algorithm>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputState.h"

namespace {

constexpr int32_t kBackspace = 8;
constexpr int32_t kEnd = 291;
constexpr int32_t kHome = 292;
constexpr int32_t kLeft = 293;
constexpr int32_t kRight = 295;
constexpr int32_t kDelete = 302;
constexpr int32_t kFirstKeypadDigit = 352;
constexpr int32_t kLastKeypadDigit = 361;
constexpr int32_t kKeypadDigitToCharacter = 304;

// Navigation keys of the frame's text entry, in the order they are applied.
constexpr int32_t kNavigationKeys[] = {292, 291, 293, 295, 294, 296, 302, 289, 290};

struct Line {
  char16_t* text;
  int32_t capacity;
  int32_t length;
  bool allSelected;
};

// The length, never reading past the capacity.
int32_t LengthOf(const char16_t* text, int32_t capacity) {
  int32_t length = 0;
  while (length < capacity && text[length] != 0) ++length;
  return length;
}

void Clear(Line& line, int32_t* cursor) {
  line.text[0] = 0;
  *cursor = 0;
}

void RemoveAt(Line& line, int32_t index) {
  std::copy(line.text + index + 1, line.text + line.length + 1, line.text + index);
}

void Insert(Line& line, char16_t character, int32_t* cursor) {
  if (line.allSelected) {
    if (line.capacity < 2) return;
    line.text[0] = character;
    line.text[1] = 0;
    *cursor = 1;
    return;
  }
  if (line.length + 2 > line.capacity) return;
  std::copy_backward(line.text + *cursor, line.text + line.length + 1, line.text + line.length + 2);
  line.text[*cursor] = character;
  ++*cursor;
}

// Whether the filter swallows the code; then the edit.
void Apply(int32_t code, char16_t* text, int32_t capacity, int32_t* cursor, Kovan_Input_TextFilter filter) {
  if (filter != nullptr && filter(code)) return;
  Kovan_Input_EditText(code, text, capacity, cursor);
}

}  // namespace

void Kovan_Input_EditText(int32_t code, char16_t* text, int32_t capacity, int32_t* cursor) {
  if (text == nullptr || cursor == nullptr || capacity <= 0) return;
  Line line{text, capacity, LengthOf(text, capacity), *cursor >= capacity};
  if (line.length >= capacity) return;  // no terminator inside the capacity: not a line to edit
  if (!line.allSelected) *cursor = std::clamp(*cursor, 0, line.length);
  if (code == kBackspace) {
    if (line.allSelected) {
      Clear(line, cursor);
    } else if (*cursor > 0) {
      RemoveAt(line, --*cursor);
    }
  } else if (code >= 32 && code <= 255) {
    Insert(line, static_cast<char16_t>(code), cursor);
  } else if (code >= kFirstKeypadDigit && code <= kLastKeypadDigit) {
    Insert(line, static_cast<char16_t>(code - kKeypadDigitToCharacter), cursor);
  } else if (code == kEnd) {
    *cursor = line.length;
  } else if (code == kHome) {
    *cursor = 0;
  } else if (code == kLeft) {
    if (line.allSelected) {
      *cursor = std::max(line.length - 1, 0);
    } else if (*cursor > 0) {
      --*cursor;
    }
  } else if (code == kRight) {
    if (*cursor < line.length) ++*cursor;
  } else if (code == kDelete) {
    if (line.allSelected) {
      Clear(line, cursor);
    } else if (*cursor < line.length) {
      RemoveAt(line, *cursor);
    }
  }
}

void Kovan_Input_UpdateText(char16_t* text, int32_t capacity, int32_t* cursor, Kovan_Input_TextFilter filter,
                            const uint16_t* characters, int32_t count) {
  if (characters != nullptr && characters == Kovan_Platform_GetCharQueue()) {
    for (int32_t code : kNavigationKeys) {
      if (Kovan_Input_WasKeyPressed(code)) Apply(code, text, capacity, cursor, filter);
    }
  }
  if (characters == nullptr) return;
  for (int32_t i = 0; i < count; ++i) Apply(characters[i], text, capacity, cursor, filter);
}
