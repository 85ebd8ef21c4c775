/*
 * Registers named console variables that point at storage supplied by the caller, and reads,
 * assigns and prints them by name or hash. Each registered record sits in both a hash index and a
 * name-sorted list, so adding and removing have to keep the two in step. Assignments, typed ones
 * included, arrive as text at one routine that checks the read-only mark and the access, parses by
 * type, and raises the variable's changed flag if the value really changed. Getters skip all that
 * and read the storage directly after a type check.
 */
#include "engine/app/console/Kovan_ConsoleVar.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleName.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleState.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"
#include "engine/core/text/Kovan_TextParse.h"

#include <algorithm>
#include <cstdarg>
#include <new>

namespace {

// The longest "%f" text of a finite float has 47 characters with its sign, so numbers from the
// typed setters are not cut.
constexpr int32_t kValueTextSize = 128;

// Why an assignment from text was refused, for the console message.
struct SetFailure {
  const char16_t* kind = nullptr;
  const char16_t* reason = nullptr;
  // Set where the allowed range helps the user; text that does not parse is reported without it.
  bool showRange = false;
};

bool IsEmptyName(const char16_t* name) { return name == nullptr || name[0] == 0; }

// The record was built by placement new in an aligned block, so its destructor is called by hand
// before the block is released. Name and help are the record's own copies; the value storage
// belongs to whoever registered it and is left alone.
void FreeVar(Kovan_Console_Var* variable) {
  Kovan_AlignedFree16(variable->name);
  Kovan_AlignedFree16(variable->help);
  variable->~Kovan_Console_Var();
  Kovan_AlignedFree16(variable);
}

// Checked before both a new registration and a rebind, because later reads and writes dereference
// the value pointer without testing it.
bool IsValidDesc(int32_t type, const Kovan_Console_VarDesc& definition) {
  if (definition.value == nullptr) return false;
  // A text variable needs room at least for its terminator.
  return type != Kovan_Console_Var::String || definition.max.asInt >= 1;
}

// Shared by creation and rebinding. It leaves the name, help, read-only mark and changed flag
// alone, so a rebind does not reset them.
void TakeDesc(Kovan_Console_Var& variable, int32_t type, const Kovan_Console_VarDesc& definition, int32_t scope) {
  variable.type = type;
  variable.scope = scope;
  variable.value = definition.value;
  variable.min = definition.min;
  variable.max = definition.max;
  variable.access = definition.access;
}

Kovan_Console_Var* CreateVar(const char16_t* name, int32_t type, const Kovan_Console_VarDesc& definition,
                             int32_t scope) {
  void* block = Kovan_AlignedAlloc16(sizeof(Kovan_Console_Var));
  char16_t* nameCopy = Kovan_Text_DuplicateWide(name);
  // Both allocations are tried before either is checked, so when one fails the other is released
  // here and no half-built record gets out.
  if (block == nullptr || nameCopy == nullptr) {
    Kovan_AlignedFree16(block);
    Kovan_AlignedFree16(nameCopy);
    return nullptr;
  }
  // Help and changed flag have to start out null: they are tested later, and nothing in this
  // function sets them.
  auto* variable = new (block) Kovan_Console_Var{};
  variable->name = nameCopy;
  TakeDesc(*variable, type, definition, scope);
  return variable;
}

template <typename Value>
void StoreIfChanged(Kovan_Console_Var& variable, Value value) {
  // `Value` must be the exact type of the storage, as the pointer carries no type of its own.
  // Writing 5 over 5 stops at the comparison and leaves the changed flag as it was. The flag is
  // only ever raised here, not lowered.
  Value* storage = static_cast<Value*>(variable.value);
  if (*storage == value) return;
  *storage = value;
  if (variable.changedFlag != nullptr) *variable.changedFlag = true;
}

bool SetBoolFromText(Kovan_Console_Var& variable, const char16_t* text, SetFailure& failure) {
  failure.kind = u"boolean";
  uint8_t value = 0;
  if (!Kovan_Text_ParseBoolWide(text, &value)) {
    failure.reason = u"invalid";
    return false;
  }
  // The comparison yields a bool, which makes the template write the storage as a bool; passing
  // the byte itself would select the wrong storage type.
  StoreIfChanged(variable, value != 0);
  return true;
}

// An int or float variable: parsed, then checked against [min, max].
template <typename Value>
bool SetNumberFromText(Kovan_Console_Var& variable, const char16_t* text, Value min, Value max,
                       bool (*parse)(const char16_t*, Value*), SetFailure& failure) {
  Value value = 0;
  if (!parse(text, &value)) {
    failure.reason = u"invalid";
    return false;
  }
  // Both bounds are permitted values: with a range of [0,10], 10 is stored, while 11 is refused
  // and the old value stays.
  if (value < min || value > max) {
    failure.reason = u"outside permitted range";
    failure.showRange = true;
    return false;
  }
  StoreIfChanged(variable, value);
  return true;
}

// Fixes the parser's third argument, giving it the two-parameter shape that SetNumberFromText
// expects.
bool ParseDecimalInt(const char16_t* text, int32_t* out) { return Kovan_Text_ParseIntWide(text, out, false); }

bool SetIntFromText(Kovan_Console_Var& variable, const char16_t* text, SetFailure& failure) {
  failure.kind = u"integer";
  return SetNumberFromText(variable, text, variable.min.asInt, variable.max.asInt, ParseDecimalInt, failure);
}

bool SetFloatFromText(Kovan_Console_Var& variable, const char16_t* text, SetFailure& failure) {
  failure.kind = u"floating point";
  return SetNumberFromText(variable, text, variable.min.asFloat, variable.max.asFloat,
                           Kovan_Text_ParseFloatWide, failure);
}

// Text that does not fit is stored cut to the buffer and reported.
bool SetStringFromText(Kovan_Console_Var& variable, const char16_t* text) {
  int32_t length = 0;
  // The text between the quotes is known by pointer and length, so the code below counts
  // characters and does not look for a terminator.
  const char16_t* inside = Kovan_Text_StripQuotesWide(text, &length);
  const int32_t capacity = variable.max.asInt;
  // The capacity includes the terminator. With a capacity of 8, 7 characters fit because 7 + 1 <=
  // 8; of 10 characters, 7 are kept and the terminator goes to index 7.
  const bool fits = length + 1 <= capacity;
  const int32_t kept = fits ? length : capacity - 1;
  char16_t* buffer = static_cast<char16_t*>(variable.value);
  // This has to be decided before the copy overwrites the old text. The lengths are compared
  // first, so the character comparison runs only when the buffer holds exactly `kept` characters.
  const bool changed = Kovan_Text_LengthWide(buffer) != kept || !std::equal(inside, inside + kept, buffer);
  std::copy_n(inside, kept, buffer);
  buffer[kept] = 0;
  if (changed && variable.changedFlag != nullptr) *variable.changedFlag = true;
  // False does not mean unchanged here: the cut text has been stored and the changed flag may have
  // been raised.
  return fits;
}

void ReportFailure(const Kovan_Console_Var& variable, const SetFailure& failure) {
  // Text variables get their own wording because the shortened value was stored, while a refused
  // boolean or number keeps its old value.
  if (variable.type == Kovan_Console_Var::String) {
    Kovan_Console_Printf(u"Truncated setting of %s variable '%s' because value specified was %s.",
                         failure.kind, variable.name, failure.reason);
  } else {
    Kovan_Console_Printf(u"Could not set %s variable '%s' because value specified was %s.", failure.kind,
                         variable.name, failure.reason);
  }
  if (failure.showRange) Kovan_Console_PrintVarRange(variable.name);
}

// The two results answer different questions: the return value says whether an assignable variable
// was found, `outSuccess` whether the value was accepted in full. For an unknown or read-only
// variable `outSuccess` is not written, so callers set it to false beforehand.
bool SetFromText(Kovan_Console_Var* variable, const char16_t* text, bool* outSuccess) {
  if (variable == nullptr || variable->readOnly) return false;
  // Null counts as empty text, which empties a string variable.
  if (text == nullptr) text = u"";
  bool success = false;
  // Access 0 needs no grant and skips the hook. A refusal prints nothing and gives success false
  // with a return of true.
  if (variable->access == 0 || Kovan_Console_Hooks().isAccessGranted(variable->access, false)) {
    SetFailure failure;
    switch (variable->type) {
      case Kovan_Console_Var::Bool:
        success = SetBoolFromText(*variable, text, failure);
        break;
      case Kovan_Console_Var::Int:
        success = SetIntFromText(*variable, text, failure);
        break;
      case Kovan_Console_Var::Float:
        success = SetFloatFromText(*variable, text, failure);
        break;
      case Kovan_Console_Var::String:
        success = SetStringFromText(*variable, text);
        // Filled in even when the text fitted; it is read only when `success` is false.
        failure = {u"string", u"too long", true};
        break;
      case Kovan_Console_Var::Invalid:
        failure = {u"Var::Invalid", u"Trying to set data to an invalid Var Type.", false};
        break;
      default:
        success = true;
        break;
    }
    if (!success) ReportFailure(*variable, failure);
  }
  if (outSuccess != nullptr) *outSuccess = success;
  return true;
}

template <typename Value>
Value ReadTyped(const Kovan_Console_Var* variable, int32_t type, Value missing) {
  // There is no conversion between types: asking for the int value of a float variable gives
  // `missing`, just as an unknown name does. A result of 0 or false therefore does not prove that
  // the variable exists.
  if (variable == nullptr || variable->type != type) return missing;
  return *static_cast<const Value*>(variable->value);
}

const char16_t* ReadString(const Kovan_Console_Var* variable) {
  if (variable == nullptr || variable->type != Kovan_Console_Var::String) return nullptr;
  // This is the live buffer, not a copy, so its content changes with the next assignment.
  return static_cast<const char16_t*>(variable->value);
}

// Sends a typed value through the text path, so code meets the same access and range checks as a
// typed console line. Setting 500 on a variable limited to [0,100] becomes "500", is refused with
// a message and returns false.
bool SetFormatted(const char* name, const char16_t* format, ...) {
  char16_t text[kValueTextSize];
  va_list values;
  va_start(values, format);
  Kovan_String_FormatWideV(text, format, kValueTextSize, true, values);
  va_end(values);
  bool success = false;
  return Kovan_Console_SetVarFromTextA(name, text, &success) && success;
}

}  // namespace

// Points the variable at other storage; a type mismatch leaves it as it was. The value found there
// is neither range-checked nor reported through the changed flag, and the pointer must not be null
// because reads do not test it.
void Kovan_Console_Var::SetStorageBool(bool* storage) {
  if (type == Bool) value = storage;
}
void Kovan_Console_Var::SetStorageInt(int32_t* storage) {
  if (type == Int) value = storage;
}
void Kovan_Console_Var::SetStorageUInt(int32_t* storage) {
  // Unsigned variables are registered as Int, so that is the type to test for.
  if (type == Int) value = storage;
}
void Kovan_Console_Var::SetStorageFloat(float* storage) {
  if (type == Float) value = storage;
}
void Kovan_Console_Var::SetStorageString(char16_t* storage) {
  // The capacity from registration stays in force, so the new buffer must be at least that large.
  if (type == String) value = storage;
}

bool Kovan_Console_RegisterVar(const char16_t* name, int32_t type, const Kovan_Console_VarDesc& definition,
                               int32_t scope, bool noRebind) {
  if (IsEmptyName(name) || !IsValidDesc(type, definition)) return false;
  // The lookup goes by hash, so a name that differs only in letter case counts as the existing
  // variable.
  if (Kovan_Console_Var* existing = Kovan_Console_FindVar(name)) {
    // With `noRebind` the hook is not asked. Otherwise it can still refuse, and nothing has been
    // changed by then.
    if (noRebind || !Kovan_Console_Hooks().varEntityRebind(name, type, definition, scope)) return false;
    TakeDesc(*existing, type, definition, scope);
    return true;
  }
  // One name cannot be both a command and a variable, or a console line would be ambiguous.
  if (Kovan_Console_CommandExists(name)) return false;
  Kovan_Console_Var* variable = CreateVar(name, type, definition, scope);
  if (variable == nullptr) return false;
  Kovan_ConsoleState& state = Kovan_Console_State();
  // The index comes first because inserting can fail; the record is then in no list yet and can
  // simply be freed. Linking it afterwards cannot fail.
  if (state.varIndex.Insert(Kovan_Console_HashName(variable->name), variable) == nullptr) {
    FreeVar(variable);
    return false;
  }
  Kovan_Console_LinkSorted(&state.vars, variable, Kovan_Text_CompareNoCaseWide);
  return true;
}

bool Kovan_Console_RegisterBoolVar(const char16_t* name, bool* value, int32_t scope, int32_t access) {
  // Booleans are not range-checked, so both bounds stay 0.
  return Kovan_Console_RegisterVar(name, Kovan_Console_Var::Bool, {value, {0}, {0}, access}, scope, false);
}

bool Kovan_Console_RegisterIntVar(const char16_t* name, int32_t* value, int32_t min, int32_t max,
                                  int32_t scope, int32_t access) {
  return Kovan_Console_RegisterVar(name, Kovan_Console_Var::Int, {value, {min}, {max}, access}, scope, false);
}

bool Kovan_Console_RegisterUIntVar(const char16_t* name, int32_t* value, int32_t min, int32_t max,
                                   int32_t scope, int32_t access) {
  return Kovan_Console_RegisterIntVar(name, value, min, max, scope, access);
}

bool Kovan_Console_RegisterFloatVar(const char16_t* name, float* value, float min, float max, int32_t scope,
                                    int32_t access) {
  Kovan_Console_VarDesc definition{value, {}, {}, access};
  // Assigned by member name so that the bounds land in `asFloat`, which the range check for floats
  // reads.
  definition.min.asFloat = min;
  definition.max.asFloat = max;
  return Kovan_Console_RegisterVar(name, Kovan_Console_Var::Float, definition, scope, false);
}

bool Kovan_Console_RegisterStringVar(const char16_t* name, char16_t* buffer, int32_t length, int32_t scope,
                                     int32_t access) {
  // The maximum carries the buffer size in characters, terminator included; the minimum is unused.
  return Kovan_Console_RegisterVar(name, Kovan_Console_Var::String, {buffer, {0}, {length}, access}, scope,
                                   false);
}

bool Kovan_Console_UnregisterVarByName(const char16_t* name, bool prefix) {
  // An empty prefix would match every variable, so empty names are refused.
  if (IsEmptyName(name)) return false;
  const int32_t length = Kovan_Text_LengthWide(name);
  return Kovan_Console_RemoveMatching(
      Kovan_Console_State().vars,
      [=](const Kovan_Console_Var& variable) {
        // With `prefix`, the name "snd_" removes both "snd_volume" and "SND_Mute"; without it the
        // whole name has to match.
        return prefix ? Kovan_Text_CompareNoCaseNWide(variable.name, name, length) == 0
                      : Kovan_Text_CompareNoCaseWide(variable.name, name) == 0;
      },
      Kovan_Console_UnlinkVar);
}

bool Kovan_Console_UnregisterVar(const char16_t* name, bool prefix) {
  return Kovan_Console_UnregisterVarByName(name, prefix);
}

void Kovan_Console_UnlinkVar(Kovan_Console_Var* variable) {
  if (variable == nullptr) return;
  Kovan_ConsoleState& state = Kovan_Console_State();
  // The key is computed from the record's own name, so this has to happen before the record is
  // freed. Pointers to the variable are stale afterwards.
  state.varIndex.Erase(Kovan_Console_HashName(variable->name));
  Kovan_Console_UnlinkFromList(&state.vars, variable);
  FreeVar(variable);
}

void Kovan_Console_RemoveScopedVars() {
  Kovan_Console_RemoveMatching(
      Kovan_Console_State().vars, [](const Kovan_Console_Var& variable) { return variable.scope == 1; },
      Kovan_Console_UnlinkVar);
}

void Kovan_Console_FreeVars() {
  Kovan_ConsoleState& state = Kovan_Console_State();
  // Emptied first, so that no lookup can reach a record that is about to be freed.
  state.varIndex.Clear();
  Kovan_Console_FreeList(&state.vars, FreeVar);
}

bool Kovan_Console_SetVarHelp(const char16_t* name, const char* help) {
  Kovan_Console_Var* variable = Kovan_Console_FindVar(name);
  // Help can be set only once: a second call returns false and the first text stays.
  if (variable == nullptr || variable->help != nullptr || help == nullptr) return false;
  variable->help = Kovan_Text_Duplicate(help);
  return variable->help != nullptr;
}

bool Kovan_Console_SetVarReadOnly(const char16_t* name) {
  Kovan_Console_Var* variable = Kovan_Console_FindVar(name);
  if (variable == nullptr) return false;
  // Blocks assignments by text and through the typed setters; code that holds the storage can
  // still write to it directly.
  variable->readOnly = true;
  return true;
}

bool Kovan_Console_SetVarChangedFlag(const char16_t* name, bool* changedFlag) {
  Kovan_Console_Var* variable = Kovan_Console_FindVar(name);
  if (variable == nullptr) return false;
  // The pointer itself is kept, so the bool must stay alive as long as the variable uses it. Null
  // turns the reporting off.
  variable->changedFlag = changedFlag;
  return true;
}

bool Kovan_Console_IsVarReadOnly(const char16_t* name) {
  const Kovan_Console_Var* variable = Kovan_Console_FindVar(name);
  // An unknown name also gives false, so false alone does not mean that the variable can be
  // assigned.
  return variable != nullptr && variable->readOnly;
}

Kovan_Console_Var* Kovan_Console_FindVarByHash(uint32_t hash) {
  // The index returns the address of the stored pointer, hence the second dereference. Names are
  // not compared again; the hash alone decides.
  Kovan_Console_Var** found = Kovan_Console_State().varIndex.Find(hash);
  return found != nullptr ? *found : nullptr;
}

Kovan_Console_Var* Kovan_Console_FindVar(const char16_t* name) {
  // A null name would hash to 0, so it is stopped before it could be looked up under that key.
  return name != nullptr ? Kovan_Console_FindVarByHash(Kovan_Console_HashName(name)) : nullptr;
}

Kovan_Console_Var* Kovan_Console_FindVarA(const char* name) {
  return name != nullptr ? Kovan_Console_FindVarByHash(Kovan_Console_HashNameA(name)) : nullptr;
}

bool Kovan_Console_VarExists(const char16_t* name) { return Kovan_Console_FindVar(name) != nullptr; }

// Head of the name-sorted list, for walking along `next`; null when nothing is registered.
Kovan_Console_Var* Kovan_Console_FirstVar() { return Kovan_Console_State().vars; }

bool Kovan_Console_GetVarBoolA(const char* name) {
  return ReadTyped<bool>(Kovan_Console_FindVarA(name), Kovan_Console_Var::Bool, false);
}
bool Kovan_Console_GetVarBoolByHash(uint32_t hash) {
  return ReadTyped<bool>(Kovan_Console_FindVarByHash(hash), Kovan_Console_Var::Bool, false);
}
int32_t Kovan_Console_GetVarIntA(const char* name) {
  return ReadTyped<int32_t>(Kovan_Console_FindVarA(name), Kovan_Console_Var::Int, 0);
}
int32_t Kovan_Console_GetVarInt(const char16_t* name) {
  return ReadTyped<int32_t>(Kovan_Console_FindVar(name), Kovan_Console_Var::Int, 0);
}
int32_t Kovan_Console_GetVarIntByHash(uint32_t hash) {
  return ReadTyped<int32_t>(Kovan_Console_FindVarByHash(hash), Kovan_Console_Var::Int, 0);
}
float Kovan_Console_GetVarFloatA(const char* name) {
  return ReadTyped<float>(Kovan_Console_FindVarA(name), Kovan_Console_Var::Float, 0.0f);
}
float Kovan_Console_GetVarFloatByHash(uint32_t hash) {
  return ReadTyped<float>(Kovan_Console_FindVarByHash(hash), Kovan_Console_Var::Float, 0.0f);
}
const char16_t* Kovan_Console_GetVarStringA(const char* name) {
  return ReadString(Kovan_Console_FindVarA(name));
}
const char16_t* Kovan_Console_GetVarStringByHash(uint32_t hash) {
  return ReadString(Kovan_Console_FindVarByHash(hash));
}

bool Kovan_Console_SetVarFromText(const char16_t* name, const char16_t* text, bool* outSuccess) {
  return SetFromText(Kovan_Console_FindVar(name), text, outSuccess);
}

bool Kovan_Console_SetVarFromTextA(const char* name, const char16_t* text, bool* outSuccess) {
  return SetFromText(Kovan_Console_FindVarA(name), text, outSuccess);
}

bool Kovan_Console_SetVarBool(const char* name, bool value) {
  // Sent as "1" or "0", the numeric forms that boolean variables accept besides true and false.
  return SetFormatted(name, u"%d", value ? 1 : 0);
}
bool Kovan_Console_SetVarInt(const char* name, int32_t value) { return SetFormatted(name, u"%d", value); }
bool Kovan_Console_SetVarFloat(const char* name, float value) {
  // "%f" writes six decimals, so finer digits do not reach the variable: 0.0000001 travels as
  // "0.000000" and stores 0.
  return SetFormatted(name, u"%f", static_cast<double>(value));
}
bool Kovan_Console_SetVarText(const char* name, const char16_t* value) {
  bool success = false;
  // The text is passed on directly, without the 128-character buffer of the numeric setters. False
  // can also mean that it was stored in shortened form.
  return Kovan_Console_SetVarFromTextA(name, value, &success) && success;
}

bool Kovan_Console_PrintVar(const char16_t* name) {
  const Kovan_Console_Var* variable = Kovan_Console_FindVar(name);
  if (variable == nullptr) return false;
  // Reads the storage as it is now, so values written directly by code show up too. A type without
  // a case prints nothing but still returns true, because the variable was found.
  switch (variable->type) {
    case Kovan_Console_Var::Bool:
      Kovan_Console_Printf(u"%s: %s", variable->name,
                           *static_cast<const bool*>(variable->value) ? u"true" : u"false");
      break;
    case Kovan_Console_Var::Int:
      Kovan_Console_Printf(u"%s: %i", variable->name, *static_cast<const int32_t*>(variable->value));
      break;
    case Kovan_Console_Var::Float:
      Kovan_Console_Printf(u"%s: %.6f", variable->name,
                           static_cast<double>(*static_cast<const float*>(variable->value)));
      break;
    case Kovan_Console_Var::String:
      // The same asterisks for every secret, so that the listing tells nothing of its length.
      Kovan_Console_Printf(u"%s: %s", variable->name,
                           variable->secret ? u"********" : static_cast<const char16_t*>(variable->value));
      break;
    default:
      break;
  }
  return true;
}

// Serves as a follow-up to a refused assignment, so it prints a line of its own and looks the
// variable up again by name.
bool Kovan_Console_PrintVarRange(const char16_t* name) {
  const Kovan_Console_Var* variable = Kovan_Console_FindVar(name);
  if (variable == nullptr) return false;
  switch (variable->type) {
    case Kovan_Console_Var::Bool:
      Kovan_Console_Printf(u"Allowed range of %s: true or false (can also use 0 or 1)", variable->name);
      break;
    case Kovan_Console_Var::Int:
      Kovan_Console_Printf(u"Allowed range of %s: [%i,%i]", variable->name, variable->min.asInt,
                           variable->max.asInt);
      break;
    case Kovan_Console_Var::Float:
      Kovan_Console_Printf(u"Allowed range of %s: [%.1f,%.1f]", variable->name,
                           static_cast<double>(variable->min.asFloat),
                           static_cast<double>(variable->max.asFloat));
      break;
    case Kovan_Console_Var::String:
      // The stored maximum counts the terminator, so a buffer of 32 is shown as 31 characters.
      Kovan_Console_Printf(u"Allowed length of %s: %d characters", variable->name, variable->max.asInt - 1);
      break;
    default:
      break;
  }
  return true;
}
