#pragma once
// Console commands and variables declared as constant tables rather than registered one
// call at a time. Rows are registered with the console scope the engine reset drops, so
// the game registers its tables again after every reset; variable values live in the
// rows' targets and so survive. A row never replaces an entry of the same name, so a
// name registered earlier (by code, or by the same table) keeps its first registration.

#include <cstdint>

#include "engine/app/console/Kovan_ConsoleCommand.h"

enum BH_ConsoleRowKind : uint32_t {
  kBHRowEnd = 0,
  kBHRowNoArg = 1,
  kBHRowInt = 2,
  kBHRowUInt = 3,
  kBHRowText = 4,
  kBHRowBool = 5,
  kBHRowIntVar = 6,
  kBHRowUIntVar = 7,
};

struct BH_ConsoleTableRow {
  uint32_t m_uKind;
  const char16_t* m_pName;
  Kovan_Console_NoArgFn m_pfnNoArg;
  Kovan_Console_IntFn m_pfnInt;
  Kovan_Console_TextAFn m_pfnText;
  bool* m_pbValue;
  int32_t* m_piValue;
  int32_t m_iMinimum;
  int32_t m_iMaximum;
};

constexpr BH_ConsoleTableRow BH_Row_NoArg(const char16_t* name, Kovan_Console_NoArgFn fn) {
  return {kBHRowNoArg, name, fn, nullptr, nullptr, nullptr, nullptr, 0, 0};
}
constexpr BH_ConsoleTableRow BH_Row_Int(const char16_t* name, Kovan_Console_IntFn fn) {
  return {kBHRowInt, name, nullptr, fn, nullptr, nullptr, nullptr, 0, 0};
}
constexpr BH_ConsoleTableRow BH_Row_UInt(const char16_t* name, Kovan_Console_IntFn fn) {
  return {kBHRowUInt, name, nullptr, fn, nullptr, nullptr, nullptr, 0, 0};
}
constexpr BH_ConsoleTableRow BH_Row_Text(const char16_t* name, Kovan_Console_TextAFn fn) {
  return {kBHRowText, name, nullptr, nullptr, fn, nullptr, nullptr, 0, 0};
}
constexpr BH_ConsoleTableRow BH_Row_Bool(const char16_t* name, bool* value) {
  return {kBHRowBool, name, nullptr, nullptr, nullptr, value, nullptr, 0, 0};
}
constexpr BH_ConsoleTableRow BH_Row_IntVar(const char16_t* name, int32_t* value, int32_t minimum,
                                           int32_t maximum) {
  return {kBHRowIntVar, name, nullptr, nullptr, nullptr, nullptr, value, minimum, maximum};
}
constexpr BH_ConsoleTableRow BH_Row_UIntVar(const char16_t* name, int32_t* value, int32_t minimum,
                                            int32_t maximum) {
  return {kBHRowUIntVar, name, nullptr, nullptr, nullptr, nullptr, value, minimum, maximum};
}
constexpr BH_ConsoleTableRow BH_Row_End() {
  return {kBHRowEnd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
}

void BH_ConsoleTable_RegisterRow(const BH_ConsoleTableRow& row);
void BH_ConsoleTable_RemoveRow(const BH_ConsoleTableRow& row);
// The rows up to the end row; the result is the number of rows visited (0 for null).
int32_t BH_ConsoleTable_Register(const BH_ConsoleTableRow* table);
int32_t BH_ConsoleTable_Remove(const BH_ConsoleTableRow* table);

// Permanent bool variables registered from a list of names and storage.
struct BH_BoolVarRow {
  const char16_t* m_pName;
  bool* m_pbValue;
};
void BH_Console_RegisterPermanentBools(const BH_BoolVarRow* rows, int32_t count);

// A command's help: prints the text when asked for it; whether it was.
bool BH_Console_Help(bool help, const char16_t* text);
// A yes/no query's answer: "1" or "0" unless asked for help; true.
bool BH_Console_Answer(bool help, bool answer);

// The game's two tables: the front end's and the video menu's; RegisterGame adds the
// controls menu's commands and the options' display commands; the game runs it again after
// every engine reset, which drops the per-level entries.
const BH_ConsoleTableRow* BH_ConsoleTable_GetFrontEnd();
const BH_ConsoleTableRow* BH_ConsoleTable_GetVideoMenu();
void BH_ConsoleTable_RegisterGame();
