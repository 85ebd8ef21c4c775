#pragma once
// Console commands: named actions that menus, batch files, the console line and the game
// run by name with a text argument. The registry keeps them in a list sorted by name
// (case-insensitive) and in an index by name hash, so that lookups by name are fast and
// listings come out in name order.

#include <cstdint>

// The stored callback. Its real signature depends on the command's type; the typed
// registrars below take the real signatures and cast to this one and back, which C++
// allows for function pointers.
using Kovan_Console_CommandFn = void (*)();

// Real callback signatures. `help` asks the command to print its usage and do nothing
// else; `noArgument` is set when the line gave no argument (the value is then false, 0,
// 0.0 or an empty text). Each returns the command's own success.
using Kovan_Console_NoArgFn = bool (*)(bool help);
using Kovan_Console_BoolFn = bool (*)(bool value, bool noArgument, bool help);
using Kovan_Console_IntFn = bool (*)(int32_t value, bool noArgument, bool help);
using Kovan_Console_FloatFn = bool (*)(float value, bool noArgument, bool help);
using Kovan_Console_TextAFn = bool (*)(const char* value, bool noArgument, bool help);
using Kovan_Console_TextFn = bool (*)(const char16_t* value, bool noArgument, bool help);

struct Kovan_Console_Command {
  // Parameter types. UInt hands the callback a signed value already checked to be
  // non-negative; TextA a narrow copy of at most 127 characters; Text the wide argument.
  enum Type : int32_t { NoArg = 0, Bool = 1, Int = 2, UInt = 3, Float = 4, TextA = 5, Text = 6 };

  int32_t type;
  Kovan_Console_CommandFn callback;
  int32_t scope;                // 0 permanent, 1 removed by Kovan_Console_Reset
  int32_t access;               // 0 = no check, else the value handed to the game's access hook
  Kovan_Console_Command* next;  // next command in name order
  char16_t* name;               // owned copy
};

// One row of a registration table: the game registers whole tables of these.
template <typename Fn>
struct Kovan_Console_CommandEntry {
  const char16_t* name;
  Fn callback;
  int32_t scope;
  int32_t access;
};

// False for a null or empty name, a null callback, a type outside 0..6, or a name that
// already belongs to a command or a variable (names ignore letter case).
bool Kovan_Console_RegisterCommand(const char16_t* name, int32_t type, Kovan_Console_CommandFn callback,
                                   int32_t scope, int32_t access);
bool Kovan_Console_RegisterCommandNoArg(const Kovan_Console_CommandEntry<Kovan_Console_NoArgFn>& entry);
bool Kovan_Console_RegisterCommandBool(const Kovan_Console_CommandEntry<Kovan_Console_BoolFn>& entry);
bool Kovan_Console_RegisterCommandInt(const Kovan_Console_CommandEntry<Kovan_Console_IntFn>& entry);
bool Kovan_Console_RegisterCommandUInt(const Kovan_Console_CommandEntry<Kovan_Console_IntFn>& entry);
bool Kovan_Console_RegisterCommandFloat(const Kovan_Console_CommandEntry<Kovan_Console_FloatFn>& entry);
bool Kovan_Console_RegisterCommandTextA(const Kovan_Console_CommandEntry<Kovan_Console_TextAFn>& entry);
bool Kovan_Console_RegisterCommandText(const Kovan_Console_CommandEntry<Kovan_Console_TextFn>& entry);

// Removes the record's index entry, unlinks it and frees it. False (record kept) when
// the index does not hold it.
bool Kovan_Console_UnlinkCommand(Kovan_Console_Command* command);
// The command of that name, unlinked as above; false when there is none.
bool Kovan_Console_RemoveCommandByName(const char16_t* name);
bool Kovan_Console_UnregisterCommand(const char16_t* name);
// Unlinks every command of scope 1.
void Kovan_Console_RemoveScopedCommands();
// Frees the index and every command.
void Kovan_Console_FreeCommands();

// Without `prefix`: the command of that name (through the index). With it: the first
// command in name order whose name begins with the text.
Kovan_Console_Command* Kovan_Console_FindCommand(const char16_t* name, bool prefix);
bool Kovan_Console_CommandExists(const char16_t* name);
// The first command in name order (null when none), for listings.
Kovan_Console_Command* Kovan_Console_FirstCommand();

// Runs the command with the argument text converted to its parameter type. Returns
// whether a command of that name exists; `outResult` (may be null) receives the
// command's success, or false when the access hook refused or the argument was not
// valid for the type (which prints "<name>: ERROR: ...").
bool Kovan_Console_RunCommand(const char16_t* name, const char16_t* argument, bool help, bool* outResult);
