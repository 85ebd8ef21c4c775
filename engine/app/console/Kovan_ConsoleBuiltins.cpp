/*
 * Implements the built-in console commands as handler functions and registers them in two groups,
 * one at start-up and one later. A handler receives its parsed argument plus flags for a missing
 * argument and for a help request; it tests the help flag before it changes anything, because Help
 * works by running the named command with that flag set. The handlers keep no state of their own:
 * they read and write the view, the frame clock, or settings reached through pointers in the
 * hooks. False reports a refused or failed command.
 */
#include "engine/app/console/Kovan_ConsoleBuiltins.h"

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleBatchFile.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleOutput.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/app/console/Kovan_ConsoleView.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The float just below 0.3, so that a typed 0.3 passes whatever its last bit.
constexpr float kFontScaleLowest = 0.2999999f;
constexpr float kFontScaleShownMin = 0.3f;
constexpr float kFontScaleMax = 2.0f;
constexpr float kBorderMax = 10.0f;
constexpr float kTimeScaleMax = 3.0f;
constexpr int32_t kBatchNameSize = 128;

// Each line is passed as an argument to "%s" and not as the format, so a percent sign in the text
// would print as it stands.
void PrintLines(std::initializer_list<const char16_t*> lines) {
  for (const char16_t* line : lines) Kovan_Console_Printf(u"%s", line);
}

// --- Start-up commands ---

bool ClearCommand(bool help) {
  if (help) {
    PrintLines({u"Clear", u"    Clears the console."});
    return true;
  }
  Kovan_Console_Clear();
  return true;
}

void PrintUsage() {
  PrintLines({u"How to use the console:", u"", u"    Type 'listcmds' for a list of all available commands.",
              u"    Type 'listcmds <prefix>' for a list of commands beginning with <prefix>.",
              u"    Type 'help <command>' or '? <command>' for help with a specific command.",
              u"    Type '<command> [<parameter>]' to execute a command.", u"",
              u"    Type 'listvars' for a list of all available variables.",
              u"    Type 'listvars <prefix>' for a list of variables beginning with <prefix>.",
              u"    Type '<var name>' to view the value of a variable.",
              u"    Type '<var name> <value>' to set the value of a variable."});
}

// Prints the help text or a fallback line, then either the read-only note or the allowed range.
// The range is left out for a read-only variable.
void PrintVarHelp(const Kovan_Console_Var& variable) {
  if (variable.help != nullptr) {
    Kovan_Console_Printf(u"%S", variable.help);
  } else {
    Kovan_Console_Printf(u"no help available for var %s", variable.name);
  }
  if (variable.readOnly) {
    Kovan_Console_Printf(u"var is read-only");
  } else {
    Kovan_Console_PrintVarRange(variable.name);
  }
}

// Tries the argument as a command first and as a variable second, so a command hides a variable of
// the same name. Only when both lookups fail does it print the error and return false.
bool HelpCommand(const char16_t* argument, bool noArgument, bool help) {
  if (help) {
    PrintLines({u"Help", u"    Describes how to use the console."});
    return true;
  }
  if (noArgument) {
    PrintUsage();
    return true;
  }
  // The help flag makes the named command describe itself instead of acting: "help quit" ends in
  // the help branch of QuitCommand, before the quit request.
  if (Kovan_Console_RunCommand(argument, u"", true, nullptr)) return true;
  if (const Kovan_Console_Var* variable = Kovan_Console_FindVar(argument)) {
    PrintVarHelp(*variable);
    return true;
  }
  Kovan_Console_Printf(u"Command '%s' not found.", argument);
  return false;
}

// Lists the names of a sorted record list that begin with the prefix (all for "").
template <typename Record>
void ListNames(const Record* head, const char16_t* prefix, const char16_t* noneRegistered,
               const char16_t* heading) {
  // An empty registry gets its own message and no heading; a prefix without a match is reported
  // after the loop instead.
  if (head == nullptr) {
    Kovan_Console_Printf(u"%s", noneRegistered);
    return;
  }
  Kovan_Console_Printf(u"%s", heading);
  const int32_t prefixLength = Kovan_Text_LengthWide(prefix);
  bool any = false;
  for (const Record* record = head; record != nullptr; record = record->next) {
    // Only the first prefixLength characters are compared, ignoring case, so "net" finds
    // "NetSim_Latency". An empty prefix compares no characters and therefore matches every name.
    if (Kovan_Text_CompareNoCaseNWide(record->name, prefix, prefixLength) != 0) continue;
    Kovan_Console_Printf(u"    %s", record->name);
    any = true;
  }
  if (!any) Kovan_Console_Printf(u"    [none found matching specified prefix]");
}

// The flag for a missing argument is left unnamed because an empty prefix already lists
// everything.
bool ListCmdsCommand(const char16_t* prefix, bool, bool help) {
  if (help) {
    PrintLines({u"ListCmds [<prefix>]", u"    Lists all available console commands. If the prefix",
                u"    parameter is specified then only commands beginning",
                u"    with that string are listed."});
    return true;
  }
  ListNames(Kovan_Console_FirstCommand(), prefix, u"No commands available.", u"Available console commands:");
  return true;
}

bool ListVarsCommand(const char16_t* prefix, bool, bool help) {
  if (help) {
    PrintLines({u"ListVars [<prefix>]", u"    Lists all available variables. If the prefix",
                u"    parameter is specified then only variables beginning",
                u"    with that string are listed."});
    return true;
  }
  ListNames(Kovan_Console_FirstVar(), prefix, u"No variables available.", u"Available variables:");
  return true;
}

bool QuitCommand(bool help) {
  if (help) {
    Kovan_Console_Printf(u"Closes the application.");
    return true;
  }
  // The application may refuse to quit. The command then fails, prints no farewell and leaves the
  // console as it was.
  if (!Kovan_Console_Hooks().requestQuit()) return false;
  Kovan_Console_Printf(u"Bye!");
  // Forced and at once, so the mayClose hook is not asked after the quit request has been
  // accepted.
  if (Kovan_Console_IsOpen()) Kovan_Console_Close(true, true);
  return true;
}

// Gives 0 when there is no view, so the command then shows a scale of 0.0.
float ViewFontScale() {
  const Kovan_ConsoleView* view = Kovan_Console_GetView();
  return view != nullptr ? view->GetFontScale() : 0.0f;
}

float ViewBorder() {
  const Kovan_ConsoleView* view = Kovan_Console_GetView();
  return view != nullptr ? view->GetBorder() : 0.0f;
}

bool FontScaleCommand(float value, bool noArgument, bool help) {
  const double shownMin = kFontScaleShownMin;
  const double max = kFontScaleMax;
  if (help) {
    Kovan_Console_Printf(u"FontScale <float size>");
    Kovan_Console_Printf(u"    changes the console font scale. Must be between %.1f and %.1f.", shownMin,
                         max);
    return true;
  }
  // Has to come before the range check, since the value means nothing when no argument was typed.
  if (noArgument) {
    Kovan_Console_Printf(u"    current font scale is %.1f.", static_cast<double>(ViewFontScale()));
    return true;
  }
  // A value outside the range is refused, not clamped: 0.25 and 2.5 leave the scale alone, while
  // exactly 2.0 is accepted.
  if (value < kFontScaleLowest || value > kFontScaleMax) {
    Kovan_Console_Printf(u"value must be between %.1f and %.1f.", shownMin, max);
    return false;
  }
  Kovan_Console_SetFontScale(value);
  return true;
}

bool TextBorderCommand(float value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(u"changes the horizontal border. value must be between 0.0 and 10.0");
    return true;
  }
  if (noArgument) {
    Kovan_Console_Printf(u"cur border is %.1f.", static_cast<double>(ViewBorder()));
    return true;
  }
  // Both ends are allowed, so 0 and 10 pass and -0.5 or 10.5 is refused with the border unchanged.
  if (value < 0.0f || value > kBorderMax) {
    Kovan_Console_Printf(u"value must be between 0.0 and 10.0");
    return false;
  }
  Kovan_Console_SetBorder(value);
  return true;
}

bool SetFontCommand(int32_t value, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_Printf(u"sets font handle. out-of-range values will cause default font to be used");
    return true;
  }
  // No range check is made here and the result is ignored, so the command succeeds whatever the
  // view answers.
  Kovan_Console_SetFont(value);
  return true;
}

bool TimeScaleCommand(float value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(u"TimeScale: sets game time scale");
    return true;
  }
  if (noArgument) {
    Kovan_Console_Printf(u"Timescale = %.2f", static_cast<double>(Kovan_Time_GetTimeScale()));
    return true;
  }
  // Unlike FontScale and TextBorder, this command pulls the value into range and carries on: 5
  // becomes 3 and -1 becomes 0. The message below shows the clamped value, not the typed one.
  const float scale = std::clamp(value, 0.0f, kTimeScaleMax);
  Kovan_Time_SetTimeScale(scale);
  Kovan_Console_Printf(u"Timescale set to %.2f", static_cast<double>(scale));
  return true;
}

// This is the handler of the "Run" command; the similarly named Kovan_Console_RunCommand, used by
// Help, looks up and runs a command by name.
bool RunCommand(const char16_t* name, bool noArgument, bool help) {
  if (help || noArgument) {
    PrintLines({u"Run", u"    Runs the batch file with the specified file name."});
    return true;
  }
  // The batch reader takes narrow names, so the wide argument is converted into this fixed buffer
  // first.
  char narrowName[kBatchNameSize];
  Kovan_String_Format(narrowName, "%S", kBatchNameSize, true, name);
  if (!Kovan_Console_RunBatchFile(narrowName)) {
    PrintLines({u"Run", u"    Could not find the specified file."});
  }
  // A file that could not be opened is reported by the message alone; the command still returns
  // true.
  return true;
}

// --- Late engine commands ---

Kovan_NetSim_Settings& NetSim() { return *Kovan_Console_Hooks().netSim; }

const char16_t* OnOff(bool on) { return on ? u"on" : u"off"; }

bool NetSimCommand(bool value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(
        u"NetSim: turns network packet simulator on/off. Also see other commands with NetSimprefix.");
    return true;
  }
  // A reference into the hooks' settings, so the assignment below changes the simulator's own
  // record. The hook pointer must be set before this command is run for anything but help.
  Kovan_NetSim_Settings& settings = NetSim();
  if (noArgument) {
    Kovan_Console_Printf(u"NetSim currently: %s", OnOff(settings.enabled != 0));
    return true;
  }
  settings.enabled = value ? 1 : 0;
  Kovan_Console_Printf(u"NetSim now: %s", OnOff(value));
  // The other settings are printed only when the simulator is switched on, to show what now
  // applies; switching it off leaves them stored.
  if (value) {
    Kovan_Console_Printf(u"  PacketLoss: %.1f%%, Latency Mean %u, Latency StdDev %u",
                         static_cast<double>(settings.packetLoss), settings.latencyMean,
                         settings.latencyStdDev);
  }
  return true;
}

// The two unsigned simulator settings share their shape: show or set one value.
bool NetSimUnsignedSetting(uint32_t& setting, const char16_t* helpLine, const char16_t* currentFormat,
                           int32_t value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(u"%s", helpLine);
  } else if (noArgument) {
    // The caller's text is itself the format here, so it must contain exactly one "%u" for the
    // setting.
    Kovan_Console_Printf(currentFormat, setting);
  } else {
    // The handler type carries the number as int32_t, and the cast keeps it modulo 2^32: an
    // incoming -1294967296 is stored as 3000000000.
    setting = static_cast<uint32_t>(value);
  }
  return true;
}

// Passes the field by reference, so the shared helper can both show and set it. The hook pointer
// is followed before the help flag is tested, so it must be valid even for a help request.
bool NetSimLatencyCommand(int32_t value, bool noArgument, bool help) {
  return NetSimUnsignedSetting(NetSim().latencyMean, u"NetSim_Latency: sets mean latency.",
                               u"Mean Latency currently: %u", value, noArgument, help);
}

bool NetSimLatencyStdDevCommand(int32_t value, bool noArgument, bool help) {
  return NetSimUnsignedSetting(NetSim().latencyStdDev,
                               u"NetSim_LatencyStdDev: sets standard deviation of latency.",
                               u"Latency standard deviation currently: %u", value, noArgument, help);
}

// The number is handled as a percentage and not as a fraction: after entering 2.5 the command
// shows 2.5%.
bool NetSimPacketLossCommand(float value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(u"NetSim_PacketLoss: sets percentage of packets dropped.");
  } else if (noArgument) {
    Kovan_Console_Printf(u"Packet loss currently: %.1f%%", static_cast<double>(NetSim().packetLoss));
  } else {
    NetSim().packetLoss = value;
  }
  return true;
}

bool MultiThreadJobQueuesCommand(int32_t value, bool noArgument, bool help) {
  // Bound before the help test, so the hook's pointer must be valid for every use of this command.
  bool& threadingDisabled = *Kovan_Console_Hooks().jobQueueThreadingDisabled;
  if (help) {
    Kovan_Console_Printf(u"MultiThreadJobQueues: Enables/Disables multithreading");
  } else if (noArgument) {
    Kovan_Console_Printf(u"Multithreaded job queues currently %s",
                         threadingDisabled ? u"Disabled" : u"Enabled");
  } else {
    // The stored flag has the opposite sense of the argument: 0 sets it and disables threading,
    // while any other number, negative ones included, clears it.
    threadingDisabled = value == 0;
  }
  return true;
}

}  // namespace

// The registration function has to match the handler's argument type, as it decides what the
// handler is given. "Help" and "?" are two names for one handler.
void Kovan_Console_RegisterBuiltinCommands() {
  Kovan_Console_RegisterCommandNoArg({u"Clear", ClearCommand, 0, 0});
  Kovan_Console_RegisterCommandText({u"Help", HelpCommand, 0, 0});
  Kovan_Console_RegisterCommandText({u"?", HelpCommand, 0, 0});
  Kovan_Console_RegisterCommandText({u"ListCmds", ListCmdsCommand, 0, 0});
  Kovan_Console_RegisterCommandText({u"ListVars", ListVarsCommand, 0, 0});
  Kovan_Console_RegisterCommandNoArg({u"Quit", QuitCommand, 0, 0});
  Kovan_Console_RegisterCommandFloat({u"FontScale", FontScaleCommand, 0, 0});
  Kovan_Console_RegisterCommandFloat({u"TextBorder", TextBorderCommand, 0, 0});
  Kovan_Console_RegisterCommandInt({u"SetFont", SetFontCommand, 0, 0});
  Kovan_Console_RegisterCommandFloat({u"TimeScale", TimeScaleCommand, 0, 0});
  Kovan_Console_RegisterCommandText({u"Run", RunCommand, 0, 0});
}

// Registering does not follow the netSim or jobQueueThreadingDisabled pointers; the handlers read
// them from the hooks each time they run. The two hook calls let other modules add their own
// entries at fixed points in this sequence.
void Kovan_Console_RegisterLateCommands() {
  Kovan_Console_RegisterCommandBool({u"NetSim", NetSimCommand, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"NetSim_Latency", NetSimLatencyCommand, 0, 0});
  Kovan_Console_RegisterCommandUInt({u"NetSim_LatencyStdDev", NetSimLatencyStdDevCommand, 0, 0});
  Kovan_Console_RegisterCommandFloat({u"NetSim_PacketLoss", NetSimPacketLossCommand, 0, 0});
  Kovan_Console_Hooks().registerLateModuleEntries();
  Kovan_Console_RegisterCommandInt({u"MultiThreadJobQueues", MultiThreadJobQueuesCommand, 0, 0});
  Kovan_Console_Hooks().registerLateObjectiveEntries();
}
