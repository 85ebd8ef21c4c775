// The mixer's console commands: queue and unqueue a preset by name, toggle the mute.

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/audio/mixer/Kovan_MixerMaster.h"
#include "engine/core/Kovan_Hash.h"

namespace {

// The preset names appear again as plain text in kQueue and kUnqueue for the usage line, so both
// spellings must change together.
constexpr const char16_t* kQueueName = u"Audio.Mixer.Queue";
constexpr const char16_t* kUnqueueName = u"Audio.Mixer.Unqueue";
constexpr const char16_t* kMuteName = u"Mute";

// What differs between the two preset commands; RunPresetCommand holds the shared flow.
struct PresetCommand {
  const char* name;
  const char* help;
  const char* failure;
  bool (*run)(uint32_t hash, float fade);
};

const PresetCommand kQueue = {"Audio.Mixer.Queue", "Adds the supplied mixer preset to the priority list",
                              "Error queuing preset, see assert for details", Kovan_Mixer_QueuePreset};
const PresetCommand kUnqueue = {"Audio.Mixer.Unqueue",
                                "Removes the supplied mixer preset from the priority list",
                                "Error unqueuing preset, see assert for details", Kovan_Mixer_UnqueuePreset};

// Asking for help or giving no argument prints the usage and counts as success, and the value is
// not read in that case. False is returned only when the mixer call fails.
bool RunPresetCommand(const PresetCommand& command, const char* value, bool noArgument, bool help) {
  if (help || noArgument) {
    Kovan_Console_PrintfA("Usage: %s [PresetName]", command.name);
    Kovan_Console_PrintfA("%s", command.help);
    return true;
  }
  // The name is hashed without regard to case, so the typed case does not matter.
  if (command.run(Kovan_Hash_NameNoCase(value), -1.0f)) return true;
  Kovan_Console_PrintfA("%s", command.failure);
  return false;
}

// The console callback has no room for a PresetCommand, so each command gets a thin wrapper that
// supplies its own.
bool QueueCommand(const char* value, bool noArgument, bool help) {
  return RunPresetCommand(kQueue, value, noArgument, help);
}

bool UnqueueCommand(const char* value, bool noArgument, bool help) {
  return RunPresetCommand(kUnqueue, value, noArgument, help);
}

bool MuteCommand(bool help) {
  if (help) {
    Kovan_Console_PrintfA(
        "Mute: mutes / unmutes all sound and music, independently of game options settings");
    return true;
  }
  Kovan_Mixer_SetMute(!Kovan_Mixer_IsMuted());
  // Reads the state back after the change, so the message reports what the mixer now holds.
  Kovan_Console_PrintfA("Mute %s", Kovan_Mixer_IsMuted() ? "on" : "off");
  return true;
}

}  // namespace

void Kovan_Mixer_RegisterCommands() {
  Kovan_Console_RegisterCommandTextA({kQueueName, QueueCommand, 0, 0});
  Kovan_Console_RegisterCommandTextA({kUnqueueName, UnqueueCommand, 0, 0});
  // Kept registered across shutdown; registering again is refused harmlessly.
  if (!Kovan_Console_CommandExists(kMuteName))
    Kovan_Console_RegisterCommandNoArg({kMuteName, MuteCommand, 0, 0});
}

// Removes only the two preset commands; kMuteName stays, which is why registration tests for it
// first.
void Kovan_Mixer_UnregisterCommands() {
  Kovan_Console_UnregisterCommand(kQueueName);
  Kovan_Console_UnregisterCommand(kUnqueueName);
}
