// The priority list of presets: entry 0 always holds "default"; entries fill upward and
// the highest filled one is in force. Timed presets expire on game time.

#include <algorithm>
#include <string>

#include "engine/audio/Kovan_AudioReport.h"
#include "engine/audio/Kovan_AudioTime.h"
#include "engine/audio/mixer/Kovan_MixerMaster.h"

namespace {

Kovan_MixerPriorityEntry g_axEntries[kKovanMixerPriorityEntries];
int32_t g_iTop = 0;

float GameTotal() { return Kovan_AudioTime_Get().gameTotal; }

void UpdateTop() {
  g_iTop = 0;
  for (int32_t i = 0; i < kKovanMixerPriorityEntries; ++i) {
    if (g_axEntries[i].m_uPresetHash != 0) g_iTop = i;
  }
}

// The default preset is refused here, so neither queueing nor unqueueing by name can disturb it.
bool Usable(uint32_t hash) {
  return Kovan_Mixer_HasMaster() && hash != kKovanMixerDefaultPresetHash &&
         Kovan_Mixer_FindPreset(hash) != nullptr;
}

enum class Placing { None, Insert, Replace };

// Where the preset goes: before the first entry of higher priority while the list has
// room, over a timed entry when the new preset is timed too, or at the first empty entry.
Placing FindPlace(const Kovan_MixerPreset& preset, int32_t* index) {
  // The walk goes upward and stops at the first entry that decides the matter, so the order of the
  // tests inside counts.
  for (int32_t i = 0; i < kKovanMixerPriorityEntries; ++i) {
    *index = i;
    const Kovan_MixerPriorityEntry& entry = g_axEntries[i];
    if (entry.m_uPresetHash == 0) return Placing::Insert;
    const Kovan_MixerPreset* held = Kovan_Mixer_FindPreset(entry.m_uPresetHash);
    // An entry whose preset can no longer be found has no priority to compare, so it is passed
    // over and keeps its place.
    if (held == nullptr) continue;
    // Only a strictly higher priority makes the new preset go below, so among equals the later one
    // lands higher. The room test matters because InsertAt pushes the last entry off the end.
    if (held->m_uPriority > preset.m_uPriority && g_iTop < kKovanMixerPriorityEntries - 1)
      return Placing::Insert;
    if (held->m_fDuration != 0.0f && preset.m_fDuration != 0.0f) return Placing::Replace;
  }
  return Placing::None;
}

void InsertAt(int32_t index) {
  // Copies from the top down so that no entry is overwritten before it has moved. The entry at
  // index keeps its old content until the caller fills it.
  for (int32_t i = kKovanMixerPriorityEntries - 1; i > index; --i) g_axEntries[i] = g_axEntries[i - 1];
}

void RemoveAt(int32_t index) {
  for (int32_t i = index; i < kKovanMixerPriorityEntries - 1; ++i) g_axEntries[i] = g_axEntries[i + 1];
  // The shift leaves the last entry twice, so the spare copy is cleared.
  g_axEntries[kKovanMixerPriorityEntries - 1] = {};
}

// The first entry of the preset that may leave now (a timed one only once expired).
int32_t FindRemovable(uint32_t hash) {
  for (int32_t i = 0; i < kKovanMixerPriorityEntries; ++i) {
    // An untimed entry has expiry 0 and may go at once. The test includes equality, so whatever
    // Kovan_Mixer_ExpirePresets finds expired also passes here.
    if (g_axEntries[i].m_uPresetHash == hash && g_axEntries[i].m_fExpiry <= GameTotal()) return i;
  }
  return -1;
}

// The run shows which preset is in force whenever that changes.
void ReportTop() {
  const Kovan_MixerPreset* top = Kovan_Mixer_FindPreset(g_axEntries[g_iTop].m_uPresetHash);
  Kovan_Audio_Report("mixer preset \"" + (top != nullptr ? top->m_sName : std::string("?")) + "\" on top (entry " +
                     std::to_string(g_iTop) + ")");
}

void ApplyFromBottom(float fadeSeconds) {
  // Runs from entry 0 upward, so the preset in force is applied last.
  for (const Kovan_MixerPriorityEntry& entry : g_axEntries) {
    if (entry.m_uPresetHash != 0) Kovan_Mixer_ApplyPreset(entry.m_uPresetHash, fadeSeconds);
  }
}

}  // namespace

void Kovan_Mixer_ResetPriorityList() {
  std::fill(std::begin(g_axEntries), std::end(g_axEntries), Kovan_MixerPriorityEntry{});
  g_axEntries[0].m_uPresetHash = kKovanMixerDefaultPresetHash;
  g_iTop = 0;
}

const Kovan_MixerPriorityEntry& Kovan_Mixer_GetPriorityEntry(int32_t index) {
  static const Kovan_MixerPriorityEntry kNone;
  return index >= 0 && index < kKovanMixerPriorityEntries ? g_axEntries[index] : kNone;
}

int32_t Kovan_Mixer_GetPriorityTop() { return g_iTop; }

bool Kovan_Mixer_QueuePreset(uint32_t nameHash, float fadeSeconds) {
  if (!Usable(nameHash)) return false;
  const Kovan_MixerPreset& preset = *Kovan_Mixer_FindPreset(nameHash);
  int32_t index = 0;
  const Placing placing = FindPlace(preset, &index);
  if (placing == Placing::None) return false;
  // The hash is taken before the entries shift. Hashes are compared rather than indices, because
  // an insert below the top raises g_iTop by one while the same preset stays in force.
  const uint32_t topBefore = g_axEntries[g_iTop].m_uPresetHash;
  if (placing == Placing::Insert) InsertAt(index);
  // A duration of 5 queued at game time 100 gives an expiry of 105; a duration of 0 stays 0, which
  // means no expiry.
  const float expiry = preset.m_fDuration > 0.0f ? preset.m_fDuration + GameTotal() : preset.m_fDuration;
  g_axEntries[index] = {nameHash, expiry};
  UpdateTop();
  if (g_axEntries[g_iTop].m_uPresetHash == topBefore) return true;
  ReportTop();
  return Kovan_Mixer_ApplyPreset(nameHash, fadeSeconds >= 0.0f ? fadeSeconds : preset.m_fFadeIn);
}

bool Kovan_Mixer_UnqueuePreset(uint32_t nameHash, float fadeSeconds) {
  if (!Usable(nameHash)) return false;
  const int32_t index = FindRemovable(nameHash);
  if (index < 0) return false;
  const uint32_t topBefore = g_axEntries[g_iTop].m_uPresetHash;
  RemoveAt(index);
  UpdateTop();
  if (g_axEntries[g_iTop].m_uPresetHash == topBefore) return true;
  ReportTop();
  // A negative fade asks for the leaving preset's own fade-out, or one second if that preset is
  // gone.
  if (fadeSeconds < 0.0f) {
    const Kovan_MixerPreset* leaving = Kovan_Mixer_FindPreset(topBefore);
    fadeSeconds = leaving != nullptr ? leaving->m_fFadeOut : 1.0f;
  }
  ApplyFromBottom(fadeSeconds);
  return true;
}

void Kovan_Mixer_ExpirePresets() {
  // Walks downward because removing an entry shifts the higher ones down, and those have been
  // visited already. The entry is copied since the array changes during the call.
  for (int32_t i = kKovanMixerPriorityEntries - 1; i >= 1; --i) {
    const Kovan_MixerPriorityEntry entry = g_axEntries[i];
    if (entry.m_uPresetHash != 0 && entry.m_fExpiry != 0.0f && entry.m_fExpiry < GameTotal()) {
      Kovan_Mixer_UnqueuePreset(entry.m_uPresetHash, -1.0f);
    }
  }
}
