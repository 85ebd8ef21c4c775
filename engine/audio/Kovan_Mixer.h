#pragma once
// The least of the mixer that the voices and sound events need until the mixer proper
// joins: every category plays at volume 1 and allows every switch, and the global mute
// silences all output. The mute is what "-mute" and window deactivation set.

#include <cstdint>

struct Kovan_MixerCategory;

void Kovan_Mixer_SetMute(bool muted);
bool Kovan_Mixer_IsMuted();
// The factor every voice volume is multiplied by: 0 while muted, else 1.
float Kovan_Mixer_GetMasterVolume();
// Set by any change of an effective volume (the mute); sound events re-send their
// levels in the frame that sees it, then it is cleared by the audio update.
bool Kovan_Mixer_VolumesChanged();
void Kovan_Mixer_ClearVolumesChanged();

// Categories: none exist yet, so every lookup answers null and null means the master.
Kovan_MixerCategory* Kovan_Mixer_FindCategory(uint32_t nameHash);
float Kovan_Mixer_GetCategoryVolume(const Kovan_MixerCategory* category);
uint32_t Kovan_Mixer_GetCategoryNameHash(const Kovan_MixerCategory* category);
bool Kovan_Mixer_IsRealTime(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsOcclusionFilter(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsDistanceFilter(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsDoppler(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsReverbSend(const Kovan_MixerCategory* category);
bool Kovan_Mixer_AllowsEffectChain(const Kovan_MixerCategory* category);

void Kovan_Mixer_Init();
void Kovan_Mixer_Update();
void Kovan_Mixer_Reset();
void Kovan_Mixer_Shutdown();
