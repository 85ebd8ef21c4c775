#pragma once
// The console's input line: the special keys (Tab completion, Enter, Escape, scrolling,
// history), the line editor for every other key and typed character, the history of the
// eight newest entered lines, and name completion over commands and variables.

#include <cstdint>

// Key codes of the window layer that the console line reacts to.
constexpr int32_t kKovanKeyBackspace = 8;
constexpr int32_t kKovanKeyTab = 9;
constexpr int32_t kKovanKeyEnter = 13;
constexpr int32_t kKovanKeyEscape = 27;
constexpr int32_t kKovanKeyEitherControl = 273;  // either Control key, as the input state folds them
constexpr int32_t kKovanKeyPageUp = 289;
constexpr int32_t kKovanKeyPageDown = 290;
constexpr int32_t kKovanKeyEnd = 291;
constexpr int32_t kKovanKeyHome = 292;
constexpr int32_t kKovanKeyLeft = 293;
constexpr int32_t kKovanKeyUp = 294;
constexpr int32_t kKovanKeyRight = 295;
constexpr int32_t kKovanKeyDown = 296;
constexpr int32_t kKovanKeyDelete = 302;
constexpr int32_t kKovanKeyPadFirstDigit = 352;  // keypad 0; 353..361 are 1..9
constexpr int32_t kKovanKeyPadLastDigit = 361;
constexpr int32_t kKovanKeyPadEnter = 364;

// The special keys; true when the key was one of them. Any other key forgets the
// completion prefix and is left to the line editor.
bool Kovan_Console_HandleKey(int32_t code);
// Applies one key code or typed character to the input line: printable characters and
// keypad digits are inserted at the caret, Backspace and Delete remove, Left, Right,
// Home and End move the caret. True when the line or the caret changed.
bool Kovan_Console_EditInput(int32_t code);
// A typed key as the console handles it: the special keys first, then the editor.
bool Kovan_Console_TypeKey(int32_t code);

// Completes the input line to the next command or variable name; 1 when it changed the
// line, else 0. With `cycle` the search wraps to the first match.
int32_t Kovan_Console_Complete(bool cycle);

// Records the input line as the newest history entry.
void Kovan_Console_PushHistory();
// Shows the next older (direction 1) or newer entry in the input line; past either end
// the input line is emptied. Returns the entry shown, -1 when none.
int32_t Kovan_Console_BrowseHistory(int32_t direction);

// For the view; each out pointer may be null.
void Kovan_Console_GetInput(const char16_t** outLine, int32_t* outCursor);
// Replaces the input line (cut to 127 characters) with the caret at its end.
void Kovan_Console_SetInput(const char16_t* text);
void Kovan_Console_ClearInput();
void Kovan_Console_ClearCompletion();
