/*
 * Registers, finds, removes and runs console commands kept in the shared console state. Each
 * registered command is one heap record reachable two ways: a hash index serves exact names, and a
 * linked list sorted by name serves prefix searches and listings, so adding or removing a command
 * has to change both. Typed callbacks are stored behind one generic function pointer; when a
 * command runs, its type number picks both the argument conversion and the cast back to the real
 * signature.
 */
#include "engine/app/console/Kovan_ConsoleCommand.h"

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleName.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleState.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"
#include "engine/core/text/Kovan_TextParse.h"

#include <new>

namespace {

constexpr int32_t kNarrowArgumentSize = 128;

bool IsEmptyName(const char16_t* name) { return name == nullptr || name[0] == 0; }

// The record was built with placement new in an aligned block, so the destructor is called by hand
// and the block goes back to the aligned allocator; a plain delete would not match. The name is
// released first, while the record can still be read.
void FreeCommand(Kovan_Console_Command* command) {
  Kovan_AlignedFree16(command->name);
  command->~Kovan_Console_Command();
  Kovan_AlignedFree16(command);
}

// The cast drops the real signature, so `type` must be the one whose case in CallWithArgument
// casts back to the same Fn. Calling through a different signature is undefined behaviour, and the
// compiler cannot notice a mismatch here.
template <typename Fn>
bool RegisterEntry(const Kovan_Console_CommandEntry<Fn>& entry, int32_t type) {
  return Kovan_Console_RegisterCommand(
      entry.name, type, reinterpret_cast<Kovan_Console_CommandFn>(entry.callback), entry.scope, entry.access);
}

template <typename Fn>
Fn CallbackAs(const Kovan_Console_Command& command) {
  return reinterpret_cast<Fn>(command.callback);
}

bool ReportInvalidParameter(const Kovan_Console_Command& command) {
  Kovan_Console_Printf(u"%s: ERROR: Invalid parameter.", command.name);
  return false;
}

// Converts the argument to the command's type and calls it; false when the argument
// does not fit the type.
bool CallWithArgument(const Kovan_Console_Command& command, const char16_t* argument, bool help) {
  // An empty argument skips the parsers below instead of failing in them: the callback gets the
  // zero value with noArgument set and decides itself what that means.
  const bool noArgument = argument[0] == 0;
  switch (command.type) {
    case Kovan_Console_Command::NoArg:
      return CallbackAs<Kovan_Console_NoArgFn>(command)(help);
    case Kovan_Console_Command::Bool: {
      uint8_t value = 0;
      if (!noArgument && !Kovan_Text_ParseBoolWide(argument, &value)) return ReportInvalidParameter(command);
      return CallbackAs<Kovan_Console_BoolFn>(command)(value != 0, noArgument, help);
    }
    case Kovan_Console_Command::Int:
    // Both integer types share the signed parser and the callback signature. "-5" reaches an Int
    // callback as -5, but for UInt it parses and is then refused by the sign check.
    case Kovan_Console_Command::UInt: {
      int32_t value = 0;
      if (!noArgument && !Kovan_Text_ParseIntWide(argument, &value, false))
        return ReportInvalidParameter(command);
      if (command.type == Kovan_Console_Command::UInt && value < 0) {
        Kovan_Console_Printf(u"%s: ERROR: Parameter cannot be negative.", command.name);
        return false;
      }
      return CallbackAs<Kovan_Console_IntFn>(command)(value, noArgument, help);
    }
    case Kovan_Console_Command::Float: {
      float value = 0.0f;
      if (!noArgument && !Kovan_Text_ParseFloatWide(argument, &value)) return ReportInvalidParameter(command);
      return CallbackAs<Kovan_Console_FloatFn>(command)(value, noArgument, help);
    }
    case Kovan_Console_Command::TextA: {
      // This buffer lives only until the callback returns, so a callback that wants to keep the
      // text must copy it.
      char narrow[kNarrowArgumentSize];
      Kovan_String_Format(narrow, "%S", kNarrowArgumentSize, true, argument);
      return CallbackAs<Kovan_Console_TextAFn>(command)(narrow, noArgument, help);
    }
    case Kovan_Console_Command::Text:
      return CallbackAs<Kovan_Console_TextFn>(command)(argument, noArgument, help);
    default:
      return false;
  }
}

}  // namespace

bool Kovan_Console_RegisterCommand(const char16_t* name, int32_t type, Kovan_Console_CommandFn callback,
                                   int32_t scope, int32_t access) {
  if (IsEmptyName(name) || callback == nullptr) return false;
  if (type < Kovan_Console_Command::NoArg || type > Kovan_Console_Command::Text) return false;
  // Names are unique across commands and variables because the command line tries a command first
  // and a variable second; a shared name would hide the variable.
  if (Kovan_Console_CommandExists(name) || Kovan_Console_VarExists(name)) return false;
  void* block = Kovan_AlignedAlloc16(sizeof(Kovan_Console_Command));
  char16_t* nameCopy = Kovan_Text_DuplicateWide(name);
  // One check covers both allocations, so whichever succeeded is given back when the other failed.
  if (block == nullptr || nameCopy == nullptr) {
    Kovan_AlignedFree16(block);
    Kovan_AlignedFree16(nameCopy);
    return false;
  }
  // The initialisers follow the field order of the struct (type, callback, scope, access, next,
  // name) and must change with it. From here on the record owns nameCopy, and FreeCommand releases
  // both.
  auto* command = new (block) Kovan_Console_Command{type, callback, scope, access, nullptr, nameCopy};
  Kovan_ConsoleState& state = Kovan_Console_State();
  // The index comes first because its insertion can fail; at that point the list is untouched and
  // freeing the record undoes everything.
  if (state.commandIndex.Insert(Kovan_Console_HashName(nameCopy), command) == nullptr) {
    FreeCommand(command);
    return false;
  }
  // The list order must come from the same case-insensitive comparison that the prefix search in
  // Kovan_Console_FindCommand uses, since that search stops early on the strength of it.
  Kovan_Console_LinkSorted(&state.commands, command, Kovan_Text_CompareNoCaseWide);
  return true;
}

bool Kovan_Console_RegisterCommandNoArg(const Kovan_Console_CommandEntry<Kovan_Console_NoArgFn>& entry) {
  return RegisterEntry(entry, Kovan_Console_Command::NoArg);
}
bool Kovan_Console_RegisterCommandBool(const Kovan_Console_CommandEntry<Kovan_Console_BoolFn>& entry) {
  return RegisterEntry(entry, Kovan_Console_Command::Bool);
}
bool Kovan_Console_RegisterCommandInt(const Kovan_Console_CommandEntry<Kovan_Console_IntFn>& entry) {
  return RegisterEntry(entry, Kovan_Console_Command::Int);
}
bool Kovan_Console_RegisterCommandUInt(const Kovan_Console_CommandEntry<Kovan_Console_IntFn>& entry) {
  return RegisterEntry(entry, Kovan_Console_Command::UInt);
}
bool Kovan_Console_RegisterCommandFloat(const Kovan_Console_CommandEntry<Kovan_Console_FloatFn>& entry) {
  return RegisterEntry(entry, Kovan_Console_Command::Float);
}
bool Kovan_Console_RegisterCommandTextA(const Kovan_Console_CommandEntry<Kovan_Console_TextAFn>& entry) {
  return RegisterEntry(entry, Kovan_Console_Command::TextA);
}
bool Kovan_Console_RegisterCommandText(const Kovan_Console_CommandEntry<Kovan_Console_TextFn>& entry) {
  return RegisterEntry(entry, Kovan_Console_Command::Text);
}

bool Kovan_Console_UnlinkCommand(Kovan_Console_Command* command) {
  if (command == nullptr) return false;
  Kovan_ConsoleState& state = Kovan_Console_State();
  // The hash is taken from the record's own name, so this has to happen before the record is
  // freed. On failure the list has not been touched and the pointer stays valid; after a true
  // return it dangles.
  if (!state.commandIndex.Erase(Kovan_Console_HashName(command->name))) return false;
  Kovan_Console_UnlinkFromList(&state.commands, command);
  FreeCommand(command);
  return true;
}

bool Kovan_Console_RemoveCommandByName(const char16_t* name) {
  if (IsEmptyName(name)) return false;
  for (Kovan_Console_Command* command = Kovan_Console_State().commands; command != nullptr;
       command = command->next) {
    // Returning straight away matters: the unlink frees the record, so the loop must not go on to
    // read its `next`.
    if (Kovan_Text_CompareNoCaseWide(command->name, name) == 0) return Kovan_Console_UnlinkCommand(command);
  }
  return false;
}

bool Kovan_Console_UnregisterCommand(const char16_t* name) { return Kovan_Console_RemoveCommandByName(name); }

// Matches go through Kovan_Console_UnlinkCommand, which keeps index and list in step. Only the
// exact value 1 counts: registration accepts other scopes, and a command of scope 2 would stay.
void Kovan_Console_RemoveScopedCommands() {
  Kovan_Console_RemoveMatching(
      Kovan_Console_State().commands, [](const Kovan_Console_Command& command) { return command.scope == 1; },
      Kovan_Console_UnlinkCommand);
}

void Kovan_Console_FreeCommands() {
  Kovan_ConsoleState& state = Kovan_Console_State();
  // The index holds pointers to the records, so it is emptied before they are freed.
  state.commandIndex.Clear();
  Kovan_Console_FreeList(&state.commands, FreeCommand);
}

Kovan_Console_Command* Kovan_Console_FindCommand(const char16_t* name, bool prefix) {
  if (name == nullptr) return nullptr;
  Kovan_ConsoleState& state = Kovan_Console_State();
  if (!prefix) {
    Kovan_Console_Command** found = state.commandIndex.Find(Kovan_Console_HashName(name));
    return found != nullptr ? *found : nullptr;
  }
  const int32_t length = Kovan_Text_LengthWide(name);
  for (Kovan_Console_Command* command = state.commands; command != nullptr; command = command->next) {
    // With "god", "map" and "maplist" in the list, the text "map" passes over "god" and returns
    // "map"; the text "ha" also passes over "god", then meets "map", which sorts after it, and the
    // walk ends.
    const int order = Kovan_Text_CompareNoCaseNWide(command->name, name, length);
    if (order == 0) return command;
    if (order > 0) break;  // sorted: no later name can begin with the text
  }
  return nullptr;
}

bool Kovan_Console_CommandExists(const char16_t* name) {
  return Kovan_Console_FindCommand(name, false) != nullptr;
}

Kovan_Console_Command* Kovan_Console_FirstCommand() { return Kovan_Console_State().commands; }

bool Kovan_Console_RunCommand(const char16_t* name, const char16_t* argument, bool help, bool* outResult) {
  const Kovan_Console_Command* command = Kovan_Console_FindCommand(name, false);
  if (command == nullptr) return false;
  bool result = false;
  // Access 0 bypasses the hook, and a request for help is checked like a normal run. A refusal
  // leaves the result false but still returns true, so the command line does not go on to look for
  // a variable of that name.
  if (command->access == 0 || Kovan_Console_Hooks().isAccessGranted(command->access, true)) {
    result = CallWithArgument(*command, argument != nullptr ? argument : u"", help);
  }
  if (outResult != nullptr) *outResult = result;
  return true;
}
