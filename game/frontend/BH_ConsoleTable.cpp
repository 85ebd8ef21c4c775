/*
 * Turns rows of constant tables into console commands and variables, and takes them out again by
 * name. Registering or removing a table walks it up to its end row and hands each row to a per-row
 * function, which picks the console call from the row's kind. Two small helpers serve command
 * handlers that print help or a yes/no answer.
 */
#include "game/frontend/BH_ConsoleTable.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "game/objects/BH_FxConsole.h"
#include "game/options/BH_KeyBindings.h"
#include "game/options/BH_Video.h"

namespace {
constexpr int32_t kDroppedByReset = 1;
// These two range tests depend on the order of the kinds in the enum: 1 to 4 are commands, 5 to 7
// variables. A kind placed outside both ranges would skip the duplicate check and never be
// removed.
bool IsCommand(uint32_t kind) { return kind >= kBHRowNoArg && kind <= kBHRowText; }
bool IsVariable(uint32_t kind) { return kind >= kBHRowBool && kind <= kBHRowUIntVar; }
}  // namespace

void BH_ConsoleTable_RegisterRow(const BH_ConsoleTableRow& row) {
  // Commands and variables are looked up separately, so a row is only held back by an existing
  // entry of its own sort.
  if (IsCommand(row.m_uKind) && Kovan_Console_CommandExists(row.m_pName)) return;
  if (IsVariable(row.m_uKind) && Kovan_Console_VarExists(row.m_pName)) return;
  switch (row.m_uKind) {
    case kBHRowNoArg:
      Kovan_Console_RegisterCommandNoArg({row.m_pName, row.m_pfnNoArg, kDroppedByReset, 0});
      break;
    case kBHRowInt:
      Kovan_Console_RegisterCommandInt({row.m_pName, row.m_pfnInt, kDroppedByReset, 0});
      break;
    case kBHRowUInt:
      // Signed and unsigned commands share the m_pfnInt field; the kind alone selects the
      // registration call.
      Kovan_Console_RegisterCommandUInt({row.m_pName, row.m_pfnInt, kDroppedByReset, 0});
      break;
    case kBHRowText:
      Kovan_Console_RegisterCommandTextA({row.m_pName, row.m_pfnText, kDroppedByReset, 0});
      break;
    case kBHRowBool:
      Kovan_Console_RegisterBoolVar(row.m_pName, row.m_pbValue, kDroppedByReset, 0);
      break;
    case kBHRowIntVar:
      Kovan_Console_RegisterIntVar(row.m_pName, row.m_piValue, row.m_iMinimum, row.m_iMaximum,
                                   kDroppedByReset, 0);
      break;
    case kBHRowUIntVar:
      Kovan_Console_RegisterUIntVar(row.m_pName, row.m_piValue, row.m_iMinimum, row.m_iMaximum,
                                    kDroppedByReset, 0);
      break;
    default:
      break;
  }
}

void BH_ConsoleTable_RemoveRow(const BH_ConsoleTableRow& row) {
  if (IsCommand(row.m_uKind) && Kovan_Console_CommandExists(row.m_pName))
    Kovan_Console_UnregisterCommand(row.m_pName);
  if (IsVariable(row.m_uKind) && Kovan_Console_VarExists(row.m_pName))
    Kovan_Console_UnregisterVar(row.m_pName, false);
}

namespace {
int32_t ForEachRow(const BH_ConsoleTableRow* table, void (*operation)(const BH_ConsoleTableRow&)) {
  if (table == nullptr) return 0;
  int32_t rows = 0;
  // The end row is the only stop, so a table without one would be read past its last element. Rows
  // whose name was already taken still count: three rows and an end row give 3.
  for (; table[rows].m_uKind != kBHRowEnd; ++rows) operation(table[rows]);
  return rows;
}
}  // namespace

int32_t BH_ConsoleTable_Register(const BH_ConsoleTableRow* table) {
  return ForEachRow(table, BH_ConsoleTable_RegisterRow);
}
int32_t BH_ConsoleTable_Remove(const BH_ConsoleTableRow* table) {
  return ForEachRow(table, BH_ConsoleTable_RemoveRow);
}

void BH_Console_RegisterPermanentBools(const BH_BoolVarRow* rows, int32_t count) {
  // Scope 0 instead of kDroppedByReset is what sets these apart from the Bool rows of a table.
  for (int32_t i = 0; i < count; ++i) Kovan_Console_RegisterBoolVar(rows[i].m_pName, rows[i].m_pbValue, 0, 0);
}

bool BH_Console_Help(bool help, const char16_t* text) {
  // The text goes through "%s" so that a percent sign in it is printed and not read as a format.
  // The result follows the flag even when the text is null, so a handler can return at once on
  // true.
  if (help && text != nullptr) Kovan_Console_Printf(u"%s", text);
  return help;
}

bool BH_Console_Answer(bool help, bool answer) {
  if (!help) Kovan_Console_PrintfA(answer ? "1" : "0");
  return true;
}

void BH_ConsoleTable_RegisterGame() {
  // The first registration of a name wins, so a command found in both the front end's and the
  // video menu's table keeps the front end's function.
  BH_ConsoleTable_Register(BH_ConsoleTable_GetFrontEnd());
  BH_ConsoleTable_Register(BH_ConsoleTable_GetVideoMenu());
  BH_Controls_RegisterConsole();
  BH_Video_RegisterConsole();
  BH_ConsoleTable_Register(BH_ConsoleTable_GetFx());
}
