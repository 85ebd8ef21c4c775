/*
 * Keeps the level's load-out choice in one static state block, which the menu page drives through
 * console commands. A command picks the slot, the next puts a weapon in it, and the confirm passes
 * the slots to the weapon table and closes the page. Read-only console variables point into the
 * same block, so they show each change at once. Separately, BH.HelperText fetches the current
 * hint, swaps pad glyphs for key names and sends the text to the console's output redirect.
 * BH_LoadOut_Init registers all of this and BH_LoadOut_Shutdown removes it.
 */
#include "game/options/BH_LoadOut.h"

#include <cstdio>
#include <string>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_ButtonGlyphs.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_FrontEndState.h"

namespace {

constexpr int32_t kIntScope = 1;
constexpr int32_t kKeptScope = 0;
constexpr int32_t kInputTextSize = 256;
constexpr int32_t kHelperTextSize = 8192;

// Lists by text key the actions whose glyphs a hint may contain. An action of -1 means none,
// because BH_LoadOut_ReplaceGlyphs skips negative actions.
struct TutorialHint {
  const char* m_pKey;
  int32_t m_iFirstAction;
  int32_t m_iSecondAction;
};
constexpr TutorialHint kTutorialHints[] = {
    {"M01_TUTORIAL_KILLMOVE1", 13, -1},  {"M01_TUTORIAL_COVER", 5, 5},
    {"M01_TUTORIAL_FIRE", 9, 8},         {"M01_TUTORIAL_SPRINT", 4, -1},
    {"M01_TUTORIAL_WEAPONSWAP", 10, -1}, {"M01_TUTORIAL_NIGHTVISION", 15, -1},
    {"M01_TUTORIAL_FASTROPE", 13, -1},   {"M01_TUTORIAL_GRENADE", 7, -1},
    {"M01_TUTORIAL_COVER2", 8, -1},      {"M01_TUTORIAL_GRENADE_2", 7, -1},
};

BH_LoadOutWeapons* g_pxWeapons = nullptr;
BH_HelperHintSource g_pfnHint = nullptr;

// Built on first use and never moved. The console holds addresses of its fields, so a reset must
// assign to this object in place.
BH_LoadOutState& State() {
  static BH_LoadOutState state;
  return state;
}

BH_LoadOutWeapons& Weapons() {
  static BH_LoadOutWeapons table;
  return g_pxWeapons != nullptr ? *g_pxWeapons : table;
}

uint32_t MenuTable() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("Menu");
  return hash;
}

bool IsWeaponIndex(int32_t w) { return w >= 0 && w < kBHWeaponCount; }

bool RequestLoadOutScreen(bool help) {
  if (BH_Console_Help(help, u"Allow request of loadout menu")) return true;
  if (BH_Game_IsSinglePlayer()) State().m_bRequestAllowed = false;
  const bool opened =
      Kovan_GUIMenu_IsInitialised() && Kovan_GUIMenu_OpenPageFocus(kBHLoadOutPage, true, false);
  // The single-player level waits while the player chooses.
  if (opened && BH_Game_IsSinglePlayer()) {
    // The stopped clock and the flag belong together: ResumeLevel acts only on the flag, so
    // without it the level would stay frozen after the page closes.
    Kovan_Time_SetTimeScale(0.0f);
    State().m_bPaused = true;
  }
  return true;
}

// Clearing the flag makes a repeated call do nothing, so the confirm, the page's close command and
// the shutdown can all end here without disturbing a time scale set since.
void ResumeLevel() {
  if (!State().m_bPaused) return;
  Kovan_Time_SetTimeScale(1.0f);
  State().m_bPaused = false;
}

void CloseLoadOutPage() {
  if (Kovan_GUIMenu_IsInitialised()) Kovan_GUIMenu_ClosePage(kBHLoadOutPage);
  ResumeLevel();
}

// The page's own close command: a page left by its back key or closed by another page
// must not leave the level standing still.
bool LoadOutPageClosed(bool help) {
  if (BH_Console_Help(help, u"Starts the level's clock the load-out page stopped.")) return true;
  ResumeLevel();
  return true;
}

bool SetInventoryType(int32_t type, bool, bool help) {
  if (BH_Console_Help(help, u"Set load out inventory type to Pistol, Secondary or Primary")) return true;
  State().m_bAutoBack = false;
  // 0 is the pistol, 1 the secondary and 2 the primary weapon. Any other type falls back to the
  // pistol: type 7 stores 0, which keeps m_iSlot a valid index.
  State().m_iSlot = type >= 0 && type < 3 ? type : 0;
  return true;
}

bool SelectWeapon(int32_t weapon, bool, bool help) {
  if (BH_Console_Help(help, u"Select a weapon model.")) return true;
  // Fills the slot chosen by the last SetInventoryType, or the pistol slot if none was chosen
  // since BH_LoadOut_Init. An index outside 0 to 23 leaves the slot unchanged.
  if (IsWeaponIndex(weapon)) State().m_aiSlots[State().m_iSlot] = weapon;
  State().m_bAutoBack = true;
  return true;
}

bool ConfirmWeapons(bool help) {
  if (BH_Console_Help(help, u"Confirm load out selections, equip user with selected weapons.")) return true;
  State().m_bAutoBack = false;
  const int32_t* slots = State().m_aiSlots;
  Weapons().Equip(slots[0], slots[1], slots[2]);
  CloseLoadOutPage();
  return true;
}

bool SetHighlightedWeapon(int32_t weapon, bool, bool help) {
  if (BH_Console_Help(help, u"State highlighted weapon type.")) return true;
  if (IsWeaponIndex(weapon)) State().m_iHighlightedWeapon = weapon;
  return true;
}

bool HighlightSlot(bool help, const char16_t* text, int32_t slot) {
  if (BH_Console_Help(help, text)) return true;
  if (IsWeaponIndex(State().m_aiSlots[slot])) State().m_iHighlightedWeapon = State().m_aiSlots[slot];
  return true;
}
bool HighlightPrimary(bool help) {
  return HighlightSlot(help, u"State highlighted weapon type is primary weapon.", 2);
}
bool HighlightSecondary(bool help) {
  return HighlightSlot(help, u"State highlighted weapon type is secondary weapon.", 1);
}
bool HighlightPistol(bool help) {
  return HighlightSlot(help, u"State highlighted weapon type is pistol weapon.", 0);
}

bool SetHighlightedClass(int32_t weaponClass, bool, bool help) {
  if (BH_Console_Help(help, u"State highlighted weapon type.")) return true;
  if (IsWeaponIndex(weaponClass)) State().m_iHighlightedClass = weaponClass;
  return true;
}

// Asks the weapon table first, then compares with the slots. With the default table and the
// starting slots, weapon 12 prints 0 and weapon 5 prints 1; noArgument selects a sentence instead
// of the digit.
bool IsWeaponValid(int32_t weapon, bool noArgument, bool help) {
  if (BH_Console_Help(help, u"States if a loadout weapon is valid for selection.")) return true;
  const bool valid =
      Weapons().IsWeapon(weapon) && weapon != State().m_aiSlots[0] && weapon != State().m_aiSlots[1];
  if (noArgument)
    Kovan_Console_PrintfA("Weapon %d is %s", weapon, valid ? "valid" : "not valid");
  else
    Kovan_Console_PrintfA("%d", valid ? 1 : 0);
  return true;
}

bool HelperText(int32_t flag, bool, bool help) {
  if (help || flag != 0) return false;
  uint32_t key = 0, table = 0;
  if (g_pfnHint == nullptr || !g_pfnHint(&key, &table)) return false;
  // Static because 8192 two-byte characters take 16 KB, a lot for a stack frame. The next call
  // overwrites the text.
  static char16_t text[kHelperTextSize];
  const char16_t* hint = key != 0 && table != 0 ? Kovan_Localisation_GetText(table, key) : nullptr;
  if (hint == nullptr) hint = u" ";
  int32_t actions[2] = {-1, -1};
  // With a 360 pad, or a text from a table other than Menu, both actions stay -1 and the hint
  // keeps its glyphs.
  if (!BH_FrontEnd_GetState().m_bHas360Pad && table == MenuTable()) {
    for (const TutorialHint& tutorial : kTutorialHints) {
      if (Kovan_Hash_NameNoCase(tutorial.m_pKey) != key) continue;
      actions[0] = tutorial.m_iFirstAction, actions[1] = tutorial.m_iSecondAction;
      break;
    }
  }
  BH_LoadOut_ReplaceGlyphs(hint, actions[0], actions[1], text, kHelperTextSize);
  if (Kovan_Console_GetOutputRedirect() != nullptr) Kovan_Console_CallRedirect(text);
  return true;
}

const BH_ConsoleTableRow kCommands[] = {
    BH_Row_UInt(u"BH.FrontEnd.SetLoadOutInventoryType", SetInventoryType),
    BH_Row_UInt(u"BH.FrontEnd.SelectLoadOutWeapon", SelectWeapon),
    BH_Row_NoArg(u"BH.FrontEnd.ConfirmLoadOutWeapon", ConfirmWeapons),
    BH_Row_NoArg(u"BH.FrontEnd.LoadOutPageClosed", LoadOutPageClosed),
    BH_Row_UInt(u"BH.FrontEnd.SetHightlightedWeapon", SetHighlightedWeapon),
    BH_Row_NoArg(u"BH.FrontEnd.SetHightlightedPrimary", HighlightPrimary),
    BH_Row_NoArg(u"BH.FrontEnd.SetHightlightedSecondary", HighlightSecondary),
    BH_Row_NoArg(u"BH.FrontEnd.SetHightlightedPistol", HighlightPistol),
    BH_Row_UInt(u"BH.FrontEnd.SetHightlightedWeaponClass", SetHighlightedClass),
    BH_Row_Int(u"BH.FrontEnd.IsLoadOutWeaponValid", IsWeaponValid),
    BH_Row_UInt(u"BH.HelperText", HelperText),
    BH_Row_End(),
};

struct IntVariable {
  const char16_t* m_pName;
  int32_t* m_piValue;
};

const IntVariable* IntVariables() {
  static const IntVariable rows[] = {
      {u"BH.FrontEnd.LoadOutPistol", &State().m_aiSlots[0]},
      {u"BH.FrontEnd.LoadOutSecondary", &State().m_aiSlots[1]},
      {u"BH.FrontEnd.LoadOutPrimary", &State().m_aiSlots[2]},
      {u"BH.FrontEnd.HighlightedWeapon", &State().m_iHighlightedWeapon},
      {u"BH.FrontEnd.HighlightedWeaponClass", &State().m_iHighlightedClass},
      {nullptr, nullptr},
  };
  return rows;
}

constexpr const char16_t* kAutoBack = u"BH.FrontEnd.AutoBack";
constexpr const char16_t* kRequestCommand = u"BH.FrontEnd.RequestLoadOutScreen";

}  // namespace

bool BH_LoadOutWeapons::IsWeapon(int32_t index) { return IsWeaponIndex(index); }
void BH_LoadOutWeapons::Equip(int32_t, int32_t, int32_t) { BH_Seams_Record("Weapons.EquipLoadOut"); }

void BH_LoadOut_SetWeapons(BH_LoadOutWeapons* weapons) { g_pxWeapons = weapons; }
void BH_LoadOut_SetHintSource(BH_HelperHintSource source) { g_pfnHint = source; }
const BH_LoadOutState& BH_LoadOut_GetState() { return State(); }

void BH_LoadOut_Init() {
  if (State().m_bRegistered) return;
  // Restores the starting slots 20, 12 and 0 before the console gets the addresses. The test above
  // keeps a second call from wiping the player's choice.
  State() = BH_LoadOutState{};
  for (const IntVariable* row = IntVariables(); row->m_pName != nullptr; ++row) {
    Kovan_Console_RegisterIntVar(row->m_pName, row->m_piValue, 0, INT32_MAX, kIntScope, 0);
    // Read-only, so a value typed at the console cannot get round the index checks in the
    // commands.
    Kovan_Console_SetVarReadOnly(row->m_pName);
  }
  Kovan_Console_RegisterBoolVar(kAutoBack, &State().m_bAutoBack, kKeptScope, 0);
  Kovan_Console_SetVarReadOnly(kAutoBack);
  // The request command may already exist when this runs and is then left as it is; the table's
  // commands below are registered without such a test.
  if (!Kovan_Console_CommandExists(kRequestCommand))
    Kovan_Console_RegisterCommandNoArg({kRequestCommand, RequestLoadOutScreen, kKeptScope, 0});
  for (const BH_ConsoleTableRow* row = kCommands; row->m_uKind != kBHRowEnd; ++row) {
    if (row->m_pfnNoArg != nullptr)
      Kovan_Console_RegisterCommandNoArg({row->m_pName, row->m_pfnNoArg, kKeptScope, 0});
    else if (row->m_uKind == kBHRowInt)
      Kovan_Console_RegisterCommandInt({row->m_pName, row->m_pfnInt, kKeptScope, 0});
    else
      Kovan_Console_RegisterCommandUInt({row->m_pName, row->m_pfnInt, kKeptScope, 0});
  }
  State().m_bRegistered = true;
}

void BH_LoadOut_Shutdown() {
  if (!State().m_bRegistered) return;
  // Comes first so that a level left with the page still open gets its clock back.
  CloseLoadOutPage();
  for (const BH_ConsoleTableRow* row = kCommands; row->m_uKind != kBHRowEnd; ++row)
    Kovan_Console_UnregisterCommand(row->m_pName);
  Kovan_Console_UnregisterCommand(kRequestCommand);
  for (const IntVariable* row = IntVariables(); row->m_pName != nullptr; ++row)
    Kovan_Console_UnregisterVar(row->m_pName, false);
  Kovan_Console_UnregisterVar(kAutoBack, false);
  State().m_bRegistered = false;
}

// Copies text one character at a time and puts an action's input text in place of its glyph. If
// that text is "SPACE", "Press " plus the glyph becomes "Press SPACE". Inserted text is not
// searched for glyphs, and a glyph with an empty input text stays.
void BH_LoadOut_ReplaceGlyphs(const char16_t* text, int32_t firstAction, int32_t secondAction, char16_t* out,
                              int32_t capacity) {
  char16_t inputs[2][kInputTextSize];
  const int32_t actions[2] = {firstAction, secondAction};
  char16_t glyphs[2] = {0, 0};
  for (int32_t i = 0; i < 2; ++i) {
    inputs[i][0] = 0;
    if (actions[i] < 0) continue;
    glyphs[i] = BH_Controls_GetActionGlyph(actions[i]);
    BH_Controls_GetActionInputText(actions[i], inputs[i], kInputTextSize, true);
  }
  int32_t length = 0;
  const auto put = [&](char16_t c) {
    // Keeps one place for the terminator: with capacity 8 at most 7 characters are stored and the
    // rest are dropped.
    if (length + 1 < capacity) out[length++] = c;
  };
  for (const char16_t* c = text; *c != 0; ++c) {
    // When both actions have the same glyph, as in the cover hint with 5 and 5, the first action's
    // text is used.
    const int32_t which = *c != 0 && *c == glyphs[0] ? 0 : (*c != 0 && *c == glyphs[1] ? 1 : -1);
    if (which < 0 || inputs[which][0] == 0) {
      put(*c);
      continue;
    }
    for (const char16_t* r = inputs[which]; *r != 0; ++r) put(*r);
  }
  if (capacity > 0) out[length] = 0;
}
