#pragma once
// The small line editor of text entry: key codes and typed characters applied to a
// caller-owned, zero-terminated wide line with a capacity (terminator included) and a
// cursor. A cursor at or beyond the capacity means the whole text is selected, so the
// first character typed replaces it.

#include <cstdint>

// Called with each code or character before it is applied; true swallows it.
using Kovan_Input_TextFilter = bool (*)(int32_t code);

// Applies one key code or character: Backspace and Delete remove, Home, End, Left and
// Right move, 32..255 and the keypad digits insert. Other codes change nothing.
void Kovan_Input_EditText(int32_t code, char16_t* text, int32_t capacity, int32_t* cursor);
// The frame's text entry: when `characters` is the window's typed-character queue, the
// navigation keys newly pressed this frame first; then every typed character.
void Kovan_Input_UpdateText(char16_t* text, int32_t capacity, int32_t* cursor, Kovan_Input_TextFilter filter,
                            const uint16_t* characters, int32_t count);
