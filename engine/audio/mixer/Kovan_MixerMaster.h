#pragma once
// The mixer's state shared by its units (categories, presets, the priority list).

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Kovan_Mixer.h"

struct Kovan_MixerMaster {
  std::vector<std::unique_ptr<Kovan_MixerCategory>> categories;  // load order
  std::unordered_map<uint32_t, Kovan_MixerCategory*> categoryIndex;
  std::unordered_map<uint32_t, std::unique_ptr<Kovan_MixerPreset>> presets;
  float volume = 1.0f;
  int32_t updateStamp = 0;
  bool dirty = true;
  bool changed = false;
};

// Null before Init and after Shutdown.
Kovan_MixerMaster* Kovan_Mixer_GetMaster();
// Empties the priority list and puts "default" in entry 0.
void Kovan_Mixer_ResetPriorityList();
// Unqueues every timed entry whose expiry has passed.
void Kovan_Mixer_ExpirePresets();
void Kovan_Mixer_RegisterCommands();
void Kovan_Mixer_UnregisterCommands();
