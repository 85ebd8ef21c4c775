#pragma once
// The PC key bindings: 21 actions with a primary and a secondary key each (the first 17
// rebindable in the controls menu, the last four the keys that skip a cutscene), their
// default tables (one for French keyboards), the texts of actions and keys, and the
// controls menu's commands. Key codes are the input layer's; 0 is no key.
//
// Main thread only.

#include <cstddef>
#include <cstdint>

#include "game/persistence/BH_Profile.h"

inline constexpr int32_t kBHMenuActions = 17;
inline constexpr int32_t kBHKeyEscape = 27;
inline constexpr int32_t kBHLastScannedKey = 433;
inline constexpr int32_t kBHNoPendingRow = -1;

// The primary language id of the keyboard layout: 1036 and 2060 choose the French table.
using BH_LanguageIdSource = int32_t (*)();
// Null: the process locale (fr_FR 1036, fr_BE 2060, anything else 1033).
void BH_KeyBindings_SetLanguageIdSource(BH_LanguageIdSource source);
int32_t BH_KeyBindings_GetLanguageId();

int32_t BH_KeyBindings_GetKey(int32_t action, int32_t slot);
// A code of 535 or more stores no key.
void BH_KeyBindings_SetKey(int32_t action, int32_t slot, int32_t key);
// A key another action holds moves off it (its secondary takes the place of a lost
// primary); the action's old primary becomes its secondary.
void BH_KeyBindings_AssignKey(int32_t action, int32_t key);
void BH_KeyBindings_ClearAction(int32_t action);
void BH_KeyBindings_ResetToDefaults();
bool BH_KeyBindings_IsUnassigned();
bool BH_KeyBindings_IsBindableKey(int32_t code);
// The default key of an action's slot for the current layout.
int32_t BH_KeyBindings_GetDefaultKey(int32_t action, int32_t slot);

// The table a profile holds: a code that is neither 0 nor bindable gives that slot its
// default key (logged), so a damaged profile never binds what the menu could not.
void BH_KeyBindings_LoadFrom(const int32_t (&bindings)[kBHKeyBindingActions][2]);
void BH_KeyBindings_CopyTo(int32_t (&bindings)[kBHKeyBindingActions][2]);

// Null past action 20 or when the "Menu" table lacks the text.
const char16_t* BH_KeyBindings_GetActionName(int32_t action);
// The key's text from the "Menu" table, else for 33..256 the character itself (letters
// upper-cased), else empty. Returns `out`.
char16_t* BH_KeyBindings_GetKeyName(int32_t code, char16_t* out, size_t size);

// The controls menu's key wait: Escape gives up; the first bindable key that went down
// this frame is assigned to the pending row.
enum class BH_KeyWait { kWaiting, kFinished, kAssigned };
BH_KeyWait BH_KeyBindings_PollChange();
void BH_KeyBindings_SetPendingRow(int32_t row);
int32_t BH_KeyBindings_GetPendingRow();

// The "PC.Control." commands and variables (registered again after every engine reset).
void BH_Controls_RegisterConsole();
// Every binding at its default, no pending change, the menu's row and paging requests
// cleared (tests, restarts).
void BH_KeyBindings_Reset();
void BH_Controls_ResetMenu();
