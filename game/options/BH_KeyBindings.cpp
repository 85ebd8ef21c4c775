/*
 * Keeps a table of two key codes per action in one static State, which the menu, the profile and
 * the lookups all share. It starts empty, so BH_KeyBindings_ResetToDefaults or
 * BH_KeyBindings_LoadFrom has to fill it before keys can be found. Menu changes run through
 * BH_KeyBindings_SetPendingRow and then repeated BH_KeyBindings_PollChange calls, which end in
 * BH_KeyBindings_AssignKey. Functions that write keys also refresh the cached flag for actions
 * left without one.
 */
#include "game/options/BH_KeyBindings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/app/input/Kovan_InputState.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/files/text/Kovan_Localisation.h"

namespace {

constexpr int32_t kFirstUnstoredKey = 535;
constexpr int32_t kFrenchLanguage = 1036;
constexpr int32_t kBelgianFrenchLanguage = 2060;
constexpr int32_t kEnglishLanguage = 1033;

// Both defaults are for the primary slot; the secondary slot has none.
struct ActionRow {
  const char* m_pNameKey;
  int32_t m_iDefault;
  int32_t m_iFrenchDefault;
};

// The row number is the action number used by callers and by the profile's table, so reordering
// rows changes what stored bindings mean. The first 17 rows must stay the menu's. The French
// column differs only in forward and left, where z and q replace w and a. Space, 425 and 426 each
// appear both in a menu row and in a skip row.
constexpr ActionRow kActions[kBHKeyBindingActions] = {
    {"TEXT_PCKEY_ACTION_FORWARD", 'w', 'z'},
    {"TEXT_PCKEY_ACTION_BACK", 's', 's'},
    {"TEXT_PCKEY_ACTION_LEFT", 'a', 'q'},
    {"TEXT_PCKEY_ACTION_RIGHT", 'd', 'd'},
    {"TEXT_PCKEY_ACTION_SPRINT", 272, 272},
    {"TEXT_PCKEY_ACTION_USE_COVER", 420, 420},
    {"TEXT_PCKEY_ACTION_CROUCH", 'c', 'c'},
    {"TEXT_PCKEY_ACTION_GRENADE", 426, 426},
    {"TEXT_PCKEY_ACTION_SHOOT", 425, 425},
    {"TEXT_PCKEY_ACTION_ZOOM_HOLD", ' ', ' '},
    {"TEXT_PCKEY_ACTION_WEAPON_SELECT_CYCLE", 433, 433},
    {"TEXT_PCKEY_ACTION_WEAPON_SELECT_UP", 293, 293},
    {"TEXT_PCKEY_ACTION_WEAPON_SELECT_DOWN", 295, 295},
    {"TEXT_PCKEY_ACTION_ACTIONS_INTERACT_KILL_MOVE_VAULT", 'e', 'e'},
    {"TEXT_PCKEY_ACTION_RELOAD_PICKUP", 'r', 'r'},
    {"TEXT_PCKEY_ACTION_NIGHT_VISION", 'n', 'n'},
    {"TEXT_PCKEY_ACTION_OBJECTIVES", '\t', '\t'},
    {"TEXT_PCKEY_ACTION_SKIP_CUTSCENE", '\r', '\r'},
    {"TEXT_PCKEY_ACTION_SKIP_CUTSCENE", ' ', ' '},
    {"TEXT_PCKEY_ACTION_SKIP_CUTSCENE", 425, 425},
    {"TEXT_PCKEY_ACTION_SKIP_CUTSCENE", 426, 426},
};

struct KeyText {
  int32_t m_iCode;
  const char* m_pKey;
};

// In lookup order; the numbered runs (mouse buttons, numpad digits, function keys) follow.
constexpr KeyText kKeyTexts[] = {
    {0, "TEXT_PCKEY_VOID"},
    {8, "TEXT_PCKEY_BACKSPACE"},
    {9, "TEXT_PCKEY_TAB"},
    {364, "TEXT_PCKEY_NUMPADENTER"},
    {13, "TEXT_PCKEY_ENTER"},
    {32, "TEXT_PCKEY_SPACE"},
    {274, "TEXT_PCKEY_ALT"},
    {289, "TEXT_PCKEY_PAGEUP"},
    {290, "TEXT_PCKEY_PAGEDOWN"},
    {291, "TEXT_PCKEY_END"},
    {292, "TEXT_PCKEY_HOME"},
    {293, "TEXT_PCKEY_LEFT"},
    {294, "TEXT_PCKEY_UP"},
    {295, "TEXT_PCKEY_RIGHT"},
    {296, "TEXT_PCKEY_DOWN"},
    {301, "TEXT_PCKEY_INS"},
    {302, "TEXT_PCKEY_DEL"},
    {362, "TEXT_PCKEY_NUMPADMULTIPLY"},
    {363, "TEXT_PCKEY_NUMPADADD"},
    {365, "TEXT_PCKEY_NUMPADSUB"},
    {366, "TEXT_PCKEY_NUMPADDEL"},
    {367, "TEXT_PCKEY_NUMPADDIVIDE"},
    {432, "TEXT_PCKEY_MOUSEWHEELUP"},
    {433, "TEXT_PCKEY_MOUSEWHEELDOWN"},
    {425, "TEXT_PCKEY_MOUSEBUTTON_1"},
    {426, "TEXT_PCKEY_MOUSEBUTTON_2"},
    {427, "TEXT_PCKEY_MOUSEBUTTON_3"},
    {428, "TEXT_PCKEY_MOUSEBUTTON_4"},
    {429, "TEXT_PCKEY_MOUSEBUTTON_5"},
    {27, "TEXT_PCKEY_ESCAPE"},
    {272, "TEXT_PCKEY_SHIFT"},
    {416, "TEXT_PCKEY_LEFTSHIFT"},
    {417, "TEXT_PCKEY_RIGHTSHIFT"},
    {418, "TEXT_PCKEY_LEFTALT"},
    {419, "TEXT_PCKEY_RIGHTALT"},
    {420, "TEXT_PCKEY_LEFTCTRL"},
    {421, "TEXT_PCKEY_RIGHTCTRL"},
    {276, "TEXT_PCKEY_CAPSLOCK"},
    {352, "TEXT_PCKEY_NUMPAD_0"},
    {353, "TEXT_PCKEY_NUMPAD_1"},
    {354, "TEXT_PCKEY_NUMPAD_2"},
    {355, "TEXT_PCKEY_NUMPAD_3"},
    {356, "TEXT_PCKEY_NUMPAD_4"},
    {357, "TEXT_PCKEY_NUMPAD_5"},
    {358, "TEXT_PCKEY_NUMPAD_6"},
    {359, "TEXT_PCKEY_NUMPAD_7"},
    {360, "TEXT_PCKEY_NUMPAD_8"},
    {361, "TEXT_PCKEY_NUMPAD_9"},
    {368, "TEXT_PCKEY_F1"},
    {369, "TEXT_PCKEY_F2"},
    {370, "TEXT_PCKEY_F3"},
    {371, "TEXT_PCKEY_F4"},
    {372, "TEXT_PCKEY_F5"},
    {373, "TEXT_PCKEY_F6"},
    {374, "TEXT_PCKEY_F7"},
    {375, "TEXT_PCKEY_F8"},
    {376, "TEXT_PCKEY_F9"},
    {377, "TEXT_PCKEY_F10"},
    {378, "TEXT_PCKEY_F11"},
    {379, "TEXT_PCKEY_F12"},
    {380, "TEXT_PCKEY_F13"},
    {381, "TEXT_PCKEY_F14"},
    {382, "TEXT_PCKEY_F15"},
    {383, "TEXT_PCKEY_F16"},
};
// Stops the build if a row is added or dropped without this count being changed.
static_assert(std::size(kKeyTexts) == 64);

// Keys the menu never binds: Escape pauses, the others are the side-specific modifiers
// and lock keys the input layer reports besides their shared codes.
constexpr int32_t kUnbindable[] = {27, 268, 273, 274, 275, 347, 348, 349, 400, 401, 416, 417, 422, 423, 424};

// Keys are indexed by action, then slot, with 0 for none. m_bUnassigned is derived from them and
// must be brought up to date after every write.
struct State {
  int32_t m_aiKeys[kBHKeyBindingActions][2] = {};
  bool m_bUnassigned = false;
  int32_t m_iPendingRow = kBHNoPendingRow;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
State& Live() {
  static State state;
  return state;
}

BH_LanguageIdSource g_pfnLanguageId = nullptr;

// The first variable that is set and not empty decides, French or not: LC_ALL=en_US gives 1033
// even with LANG=fr_FR. Only five characters are compared, so fr_FR.UTF-8 matches, while fr_CA
// falls to 1033.
int32_t LanguageFromLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    if (std::strncmp(value, "fr_FR", 5) == 0) return kFrenchLanguage;
    if (std::strncmp(value, "fr_BE", 5) == 0) return kBelgianFrenchLanguage;
    return kEnglishLanguage;
  }
  return kEnglishLanguage;
}

bool IsAction(int32_t action) { return action >= 0 && action < kBHKeyBindingActions; }
bool IsSlot(int32_t slot) { return slot == 0 || slot == 1; }

uint32_t MenuTable() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("Menu");
  return hash;
}

const char16_t* MenuText(const char* key) {
  return Kovan_Localisation_GetText(MenuTable(), Kovan_Hash_NameNoCase(key));
}

// An action counts as unassigned only when both slots are empty; the skip rows are included.
void UpdateUnassigned() {
  const auto& keys = Live().m_aiKeys;
  Live().m_bUnassigned = std::any_of(std::begin(keys), std::end(keys),
                                     [](const int32_t(&pair)[2]) { return pair[0] == 0 && pair[1] == 0; });
}

// Needs a size of at least 1. Longer text is cut to leave room for the terminator: with size 4,
// three characters are kept.
void CopyText(const char16_t* text, char16_t* out, size_t size) {
  size_t length = 0;
  while (text[length] != 0 && length + 1 < size) {
    out[length] = text[length];
    ++length;
  }
  out[length] = 0;
}

bool WentDown(int32_t code) { return Kovan_Input_WasKeyPressed(code); }

}  // namespace

void BH_KeyBindings_SetLanguageIdSource(BH_LanguageIdSource source) { g_pfnLanguageId = source; }

int32_t BH_KeyBindings_GetLanguageId() {
  return g_pfnLanguageId != nullptr ? g_pfnLanguageId() : LanguageFromLocale();
}

int32_t BH_KeyBindings_GetDefaultKey(int32_t action, int32_t slot) {
  if (!IsAction(action) || slot != 0) return 0;
  // The layout is asked for on every call, so a change shows at the next reset or load; keys
  // already stored stay as they are.
  const int32_t language = BH_KeyBindings_GetLanguageId();
  const bool french = language == kFrenchLanguage || language == kBelgianFrenchLanguage;
  return french ? kActions[action].m_iFrenchDefault : kActions[action].m_iDefault;
}

int32_t BH_KeyBindings_GetKey(int32_t action, int32_t slot) {
  return IsAction(action) && IsSlot(slot) ? Live().m_aiKeys[action][slot] : 0;
}

// Stores the key without taking it from other actions; BH_KeyBindings_AssignKey is the one that
// resolves such conflicts.
void BH_KeyBindings_SetKey(int32_t action, int32_t slot, int32_t key) {
  if (!IsAction(action) || !IsSlot(slot)) return;
  Live().m_aiKeys[action][slot] = key >= kFirstUnstoredKey ? 0 : key;
  UpdateUnassigned();
}

void BH_KeyBindings_AssignKey(int32_t action, int32_t key) {
  if (!IsAction(action)) return;
  auto& keys = Live().m_aiKeys;
  // Without this exit the shift below would copy the key into the secondary slot as well, and the
  // old secondary would be lost.
  if (keys[action][0] == key) return;
  // Covers the skip rows too, so giving Space to another action also takes it from the skip row
  // that holds it. A row whose only key is taken ends up empty.
  for (int32_t other = 0; other < kBHKeyBindingActions; ++other) {
    if (other == action) continue;
    if (keys[other][1] == key) {
      keys[other][1] = 0;
    } else if (keys[other][0] == key) {
      keys[other][0] = keys[other][1];
      keys[other][1] = 0;
    }
  }
  // The old primary must be saved before it is overwritten, and the old secondary drops out. With
  // w and z bound, assigning x gives x and w; assigning z simply swaps the two.
  keys[action][1] = keys[action][0];
  keys[action][0] = key;
  UpdateUnassigned();
}

void BH_KeyBindings_ClearAction(int32_t action) {
  if (!IsAction(action)) return;
  Live().m_aiKeys[action][0] = Live().m_aiKeys[action][1] = 0;
  // No scan is needed, since this row has just been emptied.
  Live().m_bUnassigned = true;
}

void BH_KeyBindings_ResetToDefaults() {
  for (int32_t action = 0; action < kBHKeyBindingActions; ++action)
    for (int32_t slot = 0; slot < 2; ++slot)
      Live().m_aiKeys[action][slot] = BH_KeyBindings_GetDefaultKey(action, slot);
  // Holds because every row has a nonzero primary default in both columns; a row without one would
  // need UpdateUnassigned here instead.
  Live().m_bUnassigned = false;
}

bool BH_KeyBindings_IsUnassigned() { return Live().m_bUnassigned; }

bool BH_KeyBindings_IsBindableKey(int32_t code) {
  if (code < 1 || code > kBHLastScannedKey) return false;
  return std::find(std::begin(kUnbindable), std::end(kUnbindable), code) == std::end(kUnbindable);
}

// Zero is accepted as a deliberately empty slot. A refused code falls back slot by slot: 416 as a
// secondary becomes 0, while as the primary of action 0 it becomes w or z by layout. The same key
// on several actions is kept.
void BH_KeyBindings_LoadFrom(const int32_t (&bindings)[kBHKeyBindingActions][2]) {
  for (int32_t action = 0; action < kBHKeyBindingActions; ++action) {
    for (int32_t slot = 0; slot < 2; ++slot) {
      const int32_t key = bindings[action][slot];
      if (key == 0 || BH_KeyBindings_IsBindableKey(key)) {
        Live().m_aiKeys[action][slot] = key;
        continue;
      }
      Live().m_aiKeys[action][slot] = BH_KeyBindings_GetDefaultKey(action, slot);
      std::fprintf(stderr,
                   "controls: the profile's key %d of action %d is not bindable; its default %d is used\n",
                   key, action, Live().m_aiKeys[action][slot]);
    }
  }
  UpdateUnassigned();
}

void BH_KeyBindings_CopyTo(int32_t (&bindings)[kBHKeyBindingActions][2]) {
  // The parameter is a reference to an array, so sizeof covers the whole table and not just a
  // pointer.
  std::memcpy(bindings, Live().m_aiKeys, sizeof(bindings));
}

const char16_t* BH_KeyBindings_GetActionName(int32_t action) {
  return IsAction(action) ? MenuText(kActions[action].m_pNameKey) : nullptr;
}

// The buffer is emptied first, so a code with neither text nor character gives an empty string. A
// table entry whose text is missing falls through to the character rule.
char16_t* BH_KeyBindings_GetKeyName(int32_t code, char16_t* out, size_t size) {
  if (out == nullptr || size == 0) return out;
  out[0] = 0;
  for (const KeyText& entry : kKeyTexts) {
    if (entry.m_iCode != code) continue;
    if (const char16_t* text = MenuText(entry.m_pKey)) {
      CopyText(text, out, size);
      return out;
    }
  }
  // Space (32) is left out, so without its text it has no name. Code 119 gives W, provided there
  // is room for the character and its terminator.
  if (code > 32 && code <= 256 && size > 1) {
    out[0] = static_cast<char16_t>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
    out[1] = 0;
  }
  return out;
}

BH_KeyWait BH_KeyBindings_PollChange() {
  State& state = Live();
  // Escape is handled before the row check, so giving up reports kFinished in the same call.
  if (WentDown(kBHKeyEscape)) state.m_iPendingRow = kBHNoPendingRow;
  // Also turns away the skip rows, 17 to 20, which the menu cannot rebind.
  if (state.m_iPendingRow < 0 || state.m_iPendingRow >= kBHMenuActions) return BH_KeyWait::kFinished;
  // Scans upwards, so when several keys go down in one frame the lowest code wins: a (97) before
  // 425.
  for (int32_t code = 0; code <= kBHLastScannedKey; ++code) {
    if (!BH_KeyBindings_IsBindableKey(code) || !WentDown(code)) continue;
    BH_KeyBindings_AssignKey(state.m_iPendingRow, code);
    // Ends the wait: kAssigned is reported once, and the next call gives kFinished unless a new
    // row is set.
    state.m_iPendingRow = kBHNoPendingRow;
    return BH_KeyWait::kAssigned;
  }
  return BH_KeyWait::kWaiting;
}

// The row is stored unchecked; BH_KeyBindings_PollChange tests its range.
void BH_KeyBindings_SetPendingRow(int32_t row) { Live().m_iPendingRow = row; }
int32_t BH_KeyBindings_GetPendingRow() { return Live().m_iPendingRow; }

void BH_KeyBindings_Reset() {
  // The fresh State has no keys, so the defaults must be filled in after it. The language source
  // lies outside State and survives, so it still decides which default column is used.
  Live() = State{};
  BH_KeyBindings_ResetToDefaults();
  BH_Controls_ResetMenu();
}
