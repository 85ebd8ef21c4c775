#pragma once
// Console variables: named views of a module's own storage (a bool, an int, a float or
// a wide text buffer), read and set by name from menus, batch files, the console line
// and the game. Setting from text checks the value against the variable's range and
// prints why a value was refused. The storage belongs to the module; the console never
// frees it.

#include <cstdint>

// A variable's lower and upper bound: an int for int variables, a float for float
// variables, the buffer length (terminator included) in `max` for text variables.
union Kovan_Console_VarBound {
  int32_t asInt;
  float asFloat;
};

// What a registration hands over: where the value lives, its range and access value.
struct Kovan_Console_VarDesc {
  void* value;
  Kovan_Console_VarBound min;
  Kovan_Console_VarBound max;
  int32_t access;
};

struct Kovan_Console_Var {
  enum Type : int32_t { Invalid = -1, Bool = 0, Int = 1, Float = 2, String = 3 };

  // Replace the storage pointer; nothing when the record holds another type.
  void SetStorageBool(bool* storage);
  void SetStorageInt(int32_t* storage);
  void SetStorageUInt(int32_t* storage);
  void SetStorageFloat(float* storage);
  void SetStorageString(char16_t* storage);

  char16_t* name;     // owned copy
  char* help;         // owned copy, or null; set once
  bool readOnly;      // assignments from text are refused
  bool secret;        // a password: printed as asterisks, never as its text
  bool* changedFlag;  // set whenever an assignment from text changes the value; may be null
  int32_t type;
  int32_t scope;  // 0 permanent, 1 removed by Kovan_Console_Reset
  void* value;    // the owner's storage, never owned
  Kovan_Console_VarBound min;
  Kovan_Console_VarBound max;
  int32_t access;
  Kovan_Console_Var* next;  // next variable in name order
};

// Registration. False for a null or empty name, a null value pointer, or a name that is
// a command. An existing variable of that name is refused with `noRebind`; otherwise it
// is taken over only when a level variable entity still owns it (the world's rebind hook).
bool Kovan_Console_RegisterVar(const char16_t* name, int32_t type, const Kovan_Console_VarDesc& definition,
                               int32_t scope, bool noRebind);
bool Kovan_Console_RegisterBoolVar(const char16_t* name, bool* value, int32_t scope, int32_t access);
bool Kovan_Console_RegisterIntVar(const char16_t* name, int32_t* value, int32_t min, int32_t max,
                                  int32_t scope, int32_t access);
bool Kovan_Console_RegisterUIntVar(const char16_t* name, int32_t* value, int32_t min, int32_t max,
                                   int32_t scope, int32_t access);
bool Kovan_Console_RegisterFloatVar(const char16_t* name, float* value, float min, float max, int32_t scope,
                                    int32_t access);
// `length` counts characters including the terminator.
bool Kovan_Console_RegisterStringVar(const char16_t* name, char16_t* buffer, int32_t length, int32_t scope,
                                     int32_t access);

// Without `prefix` the variable of that name, with it every variable whose name begins
// with the text. True when one or more were removed.
bool Kovan_Console_UnregisterVarByName(const char16_t* name, bool prefix);
bool Kovan_Console_UnregisterVar(const char16_t* name, bool prefix);
// Removes the record from the index, unlinks and frees it.
void Kovan_Console_UnlinkVar(Kovan_Console_Var* variable);
// Removes every variable of scope 1.
void Kovan_Console_RemoveScopedVars();
// Frees the index and every variable with its name and help.
void Kovan_Console_FreeVars();

// Attaches a copy of the help text; false when the variable is missing or has help.
bool Kovan_Console_SetVarHelp(const char16_t* name, const char* help);
bool Kovan_Console_SetVarReadOnly(const char16_t* name);
bool Kovan_Console_SetVarChangedFlag(const char16_t* name, bool* changedFlag);
bool Kovan_Console_IsVarReadOnly(const char16_t* name);

// Lookup through the index by name (letter case ignored) or by the name's hash.
Kovan_Console_Var* Kovan_Console_FindVar(const char16_t* name);
Kovan_Console_Var* Kovan_Console_FindVarA(const char* name);
Kovan_Console_Var* Kovan_Console_FindVarByHash(uint32_t hash);
bool Kovan_Console_VarExists(const char16_t* name);
// The first variable in name order (null when none), for listings.
Kovan_Console_Var* Kovan_Console_FirstVar();

// Typed reads: false, 0, 0.0 or null when the variable is missing or of another type.
bool Kovan_Console_GetVarBoolA(const char* name);
bool Kovan_Console_GetVarBoolByHash(uint32_t hash);
int32_t Kovan_Console_GetVarIntA(const char* name);
int32_t Kovan_Console_GetVarInt(const char16_t* name);
int32_t Kovan_Console_GetVarIntByHash(uint32_t hash);
float Kovan_Console_GetVarFloatA(const char* name);
float Kovan_Console_GetVarFloatByHash(uint32_t hash);
const char16_t* Kovan_Console_GetVarStringA(const char* name);
const char16_t* Kovan_Console_GetVarStringByHash(uint32_t hash);

// Assignment from text with every check and message. Returns whether the variable
// exists and is not read-only; `outSuccess` (may be null) whether the value was taken.
bool Kovan_Console_SetVarFromText(const char16_t* name, const char16_t* text, bool* outSuccess);
bool Kovan_Console_SetVarFromTextA(const char* name, const char16_t* text, bool* outSuccess);
// Typed assignments through Kovan_Console_SetVarFromTextA, so the same checks apply.
// True when the assignment succeeded.
bool Kovan_Console_SetVarBool(const char* name, bool value);
bool Kovan_Console_SetVarInt(const char* name, int32_t value);
bool Kovan_Console_SetVarFloat(const char* name, float value);
bool Kovan_Console_SetVarText(const char* name, const char16_t* value);

// Prints "<name>: <value>"; false when the variable is missing.
bool Kovan_Console_PrintVar(const char16_t* name);
// Prints the allowed range (or length) of the variable; false when it is missing.
bool Kovan_Console_PrintVarRange(const char16_t* name);
