#include "engine/audio/Kovan_Mixer.h"

#include <atomic>

namespace {
// The window procedure sets the mute from the main thread; atomics keep the read by the
// audio update well-defined whichever thread a caller uses.
std::atomic<bool> g_bMuted{false};
std::atomic<bool> g_bVolumesChanged{false};
}  // namespace

void Kovan_Mixer_SetMute(bool muted) {
  if (g_bMuted.exchange(muted) != muted) g_bVolumesChanged = true;
}

bool Kovan_Mixer_IsMuted() { return g_bMuted; }

float Kovan_Mixer_GetMasterVolume() { return g_bMuted ? 0.0f : 1.0f; }

bool Kovan_Mixer_VolumesChanged() { return g_bVolumesChanged; }

void Kovan_Mixer_ClearVolumesChanged() { g_bVolumesChanged = false; }

Kovan_MixerCategory* Kovan_Mixer_FindCategory(uint32_t) { return nullptr; }

float Kovan_Mixer_GetCategoryVolume(const Kovan_MixerCategory*) { return 1.0f; }

uint32_t Kovan_Mixer_GetCategoryNameHash(const Kovan_MixerCategory*) { return 0; }

bool Kovan_Mixer_IsRealTime(const Kovan_MixerCategory*) { return false; }

bool Kovan_Mixer_AllowsOcclusionFilter(const Kovan_MixerCategory*) { return true; }

bool Kovan_Mixer_AllowsDistanceFilter(const Kovan_MixerCategory*) { return true; }

bool Kovan_Mixer_AllowsDoppler(const Kovan_MixerCategory*) { return true; }

bool Kovan_Mixer_AllowsReverbSend(const Kovan_MixerCategory*) { return true; }

bool Kovan_Mixer_AllowsEffectChain(const Kovan_MixerCategory*) { return true; }

void Kovan_Mixer_Init() {}

void Kovan_Mixer_Update() {}

void Kovan_Mixer_Reset() {}

void Kovan_Mixer_Shutdown() {}
