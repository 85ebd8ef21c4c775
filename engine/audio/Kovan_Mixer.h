#pragma once
// The mixer: a tree of named categories (from the SDMX chunk) gives every sound its
// volume and the switches its voices may use; presets switch whole mixes, and a list of
// six entries, ordered by priority, decides which preset is in force. Volumes are
// recomputed only in frames where something set the master dirty; sound events re-send
// their levels only in frames whose update changed them. The global mute ("Mute",
// "-mute", window deactivation) silences everything without touching the settings and
// outlives the master, so it may be set before Init and after Shutdown.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/mixer/Kovan_MixerCategory.h"

// Kovan_Hash_NameNoCase("default"): the preset always in entry 0 of the priority list.
inline constexpr uint32_t kKovanMixerDefaultPresetHash = 0x5C13D641u;
inline constexpr int32_t kKovanMixerPriorityEntries = 6;

struct Kovan_MixerPreset {
  std::string m_sName;
  std::vector<Kovan_MixerSettings> m_axEntries;
  float m_fUnused = 0.0f;
  uint32_t m_uNameHash = 0;
  uint8_t m_uPriority = 1;  // 0 for "default"
  float m_fFadeIn = 1.0f;
  float m_fFadeOut = 1.0f;
  float m_fDuration = 0.0f;  // 0 = stays until unqueued
  uint32_t m_uEffectChainHash = 0;
};

struct Kovan_MixerPriorityEntry {
  uint32_t m_uPresetHash = 0;  // 0 = empty
  float m_fExpiry = 0.0f;      // game total time; 0 = none
};

void Kovan_Mixer_SetMute(bool muted);
bool Kovan_Mixer_IsMuted();
// The factor of sounds without a category: 0 while muted, else the master volume.
float Kovan_Mixer_GetMasterVolume();
// The last update recomputed volumes: consumers re-send their levels in this frame.
bool Kovan_Mixer_VolumesChanged();
void Kovan_Mixer_ClearVolumesChanged();

Kovan_MixerCategory* Kovan_Mixer_FindCategory(uint32_t nameHash);
Kovan_MixerPreset* Kovan_Mixer_FindPreset(uint32_t nameHash);
// Null is the master: 0 while muted, else the master volume.
float Kovan_Mixer_GetCategoryVolume(const Kovan_MixerCategory* category);
uint32_t Kovan_Mixer_GetCategoryNameHash(const Kovan_MixerCategory* category);
// It or any ancestor; false for null.
bool Kovan_Mixer_IsRealTime(const Kovan_MixerCategory* category);
// It and every ancestor allow; true for null.
bool Kovan_Mixer_AllowsOcclusionFilter(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsDistanceFilter(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsDoppler(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsReverbSend(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsEffectChain(const Kovan_MixerCategory* category);

// Game options write a category's volume, fade target and a progress of 1, then call this.
void Kovan_Mixer_SetDirty();
void Kovan_Mixer_SetMasterVolume(float volume);
// False when the master is missing or categories already exist.
bool Kovan_Mixer_HasMaster();
int32_t Kovan_Mixer_GetCategoryCount();
// A new category at the end of the load order (the master must exist); null for a name
// already there.
Kovan_MixerCategory* Kovan_Mixer_CreateCategory(const char* name);
// A new preset with the defaults ("default" gets priority 0); null for a name already there.
Kovan_MixerPreset* Kovan_Mixer_CreatePreset(const char* name);

// Every preset entry whose category exists and is not code-controlled fades to its
// settings; then the preset's effect chain fades in on the environment. False when missing.
bool Kovan_Mixer_ApplyPreset(uint32_t nameHash, float fadeSeconds);
// Negative fades take the preset's own fade-in (queue) or the leaving preset's fade-out.
bool Kovan_Mixer_QueuePreset(uint32_t nameHash, float fadeSeconds);
bool Kovan_Mixer_UnqueuePreset(uint32_t nameHash, float fadeSeconds);
const Kovan_MixerPriorityEntry& Kovan_Mixer_GetPriorityEntry(int32_t index);
// The highest filled entry of the priority list.
int32_t Kovan_Mixer_GetPriorityTop();

void Kovan_Mixer_InstallLoaders();
bool Kovan_ChunkLoader_SDMX(const struct Kovan_ChunkHeader& header, int32_t fileIndex);

// Lifecycle: Init with the audio start, Update each audio update before the sound
// events, Reset (back to "default" alone) with the audio reset, Shutdown with the audio
// shutdown ("Mute" stays registered).
void Kovan_Mixer_Init();
void Kovan_Mixer_Update();
void Kovan_Mixer_Reset();
void Kovan_Mixer_Shutdown();
